// What the command-line fuzz targets share: the input read as arguments,
// and the check that a refusal names what it refuses.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../hosts/common/CommandLine.h"

namespace fuzz {

// The input split at each zero byte into the arguments after the program's
// name, as argv holds them.
class Arguments {
public:
    Arguments(const char* program, const uint8_t* data, size_t size) {
        words_.emplace_back(program);
        words_.emplace_back();
        for (size_t i = 0; i < size; ++i)
            if (data[i] == 0)
                words_.emplace_back();
            else
                words_.back() += static_cast<char>(data[i]);
        for (std::string& word : words_) pointers_.push_back(&word[0]);
        pointers_.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(words_.size()); }
    char** Argv() { return pointers_.data(); }
    const std::vector<std::string>& Words() const { return words_; }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

// An argument as the programs read its option: the part before "=", and a
// single dash made two.
inline std::string LongForm(const std::string& word) {
    std::string option = word.substr(0, word.find('='));
    if (option.size() > 1 && option[0] == '-' && option[1] != '-') option = "-" + option;
    return option;
}

// A refusal's first line must name one of the arguments (by its option, or
// as written), unless `general` (a refusal of the command as a whole)
// holds; and its line stays short, however long the arguments.
inline void ExpectNamesTheBadInput(const std::string& message, const Arguments& arguments,
                                   bool general) {
    const std::string first = message.substr(0, message.find('\n'));
    bool named = general;
    for (size_t i = 1; i < arguments.Words().size(); ++i) {
        const std::string& word = arguments.Words()[i];
        if (word.empty()
                ? first.find("empty") != std::string::npos
                : first.find(kalto::Printable(LongForm(word)).substr(0, 64)) != std::string::npos ||
                      first.find(kalto::Printable(word.substr(0, word.find('='))).substr(0, 64)) !=
                          std::string::npos)
            named = true;
    }
    if (first.empty() || !named || first.size() > 400) {
        std::fprintf(stderr, "a refusal that does not name its input: \"%s\"\n", message.c_str());
        std::abort();
    }
}

}  // namespace fuzz
