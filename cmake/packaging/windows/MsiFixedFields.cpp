// Makes wixl's package reproducible: wixl writes a random package code
// (the summary's revision number) and the time of the build (the summary's
// creation, last-save and last-printed times) into every package. This
// writes the given package code and time over them in place, in the
// package's summary information stream, and changes nothing else.
//
//   ostrel_msi_fixed_fields PACKAGE.msi {PACKAGE-CODE} SECONDS
//
// SECONDS is a time since 1970 (SOURCE_DATE_EPOCH). The package is a
// compound file; the summary stream is found through its directory and its
// (mini) sector chains, every step checked against the file's size, so a
// damaged or foreign file is refused with a message, never written.
// Exit status 0, or 1 with a message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t MaxSectorCount = 1u << 24;  // a chain longer than any file's
const char SummaryName[] = "\x05SummaryInformation";
// Summary properties.
constexpr uint32_t RevisionNumber = 9;
constexpr uint32_t LastPrinted = 11;
constexpr uint32_t Created = 12;
constexpr uint32_t LastSaved = 13;
constexpr uint32_t TypeString = 30;    // VT_LPSTR
constexpr uint32_t TypeFileTime = 64;  // VT_FILETIME

struct Refusal {
    std::string why;
};

uint32_t Read32(const Bytes& bytes, size_t at) {
    if (at > bytes.size() || bytes.size() - at < 4) throw Refusal{"a field past the end"};
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

uint16_t Read16(const Bytes& bytes, size_t at) {
    if (at > bytes.size() || bytes.size() - at < 2) throw Refusal{"a field past the end"};
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The compound file's sectors and the stream positions in it.
class CompoundFile {
public:
    explicit CompoundFile(const Bytes& file) : file_(file) {
        static const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (file.size() < 512 || std::memcmp(file.data(), signature, 8) != 0)
            throw Refusal{"not a compound file (an MSI package)"};
        const uint16_t sectorShift = Read16(file, 0x1E);
        const uint16_t miniShift = Read16(file, 0x20);
        if ((sectorShift != 9 && sectorShift != 12) || miniShift != 6)
            throw Refusal{"sector sizes of no compound file"};
        sectorSize_ = size_t{1} << sectorShift;
        miniCutoff_ = Read32(file, 0x38);
        ReadFat();
        miniFat_ = ReadStream(Read32(file, 0x3C), 0, false);
        directory_ = ReadStream(Read32(file, 0x30), 0, false);
        const uint32_t rootStart = Read32(directory_, 116);
        miniStream_ = Positions(rootStart, Read32(directory_, 120), false);
    }

    // The file offsets of the named stream's bytes, in order.
    std::vector<size_t> StreamBytes(const char* name) const {
        for (size_t entry = 0; entry + 128 <= directory_.size(); entry += 128) {
            if (directory_[entry + 66] != 2) continue;  // not a stream
            const uint16_t length = Read16(directory_, entry + 64);
            const size_t chars = std::strlen(name);
            if (length != 2 * (chars + 1)) continue;
            bool same = true;
            for (size_t c = 0; c < chars && same; ++c)
                same = Read16(directory_, entry + 2 * c) == static_cast<uint8_t>(name[c]);
            if (!same) continue;
            const uint32_t start = Read32(directory_, entry + 116);
            const uint32_t size = Read32(directory_, entry + 120);
            return Positions(start, size, size < miniCutoff_);
        }
        throw Refusal{"no summary information stream"};
    }

private:
    // The offset of sector `sector`'s first byte (the header is sector -1).
    size_t SectorOffset(uint32_t sector) const {
        const size_t offset = (size_t{sector} + 1) * sectorSize_;
        if (offset + sectorSize_ > file_.size()) throw Refusal{"a sector past the end"};
        return offset;
    }

    void ReadFat() {
        std::vector<uint32_t> fatSectors;
        const uint32_t fatCount = Read32(file_, 0x2C);
        if (fatCount > MaxSectorCount) throw Refusal{"too many allocation sectors"};
        for (size_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(Read32(file_, 0x4C + 4 * i));
        uint32_t next = Read32(file_, 0x44);
        for (uint32_t hops = 0; fatSectors.size() < fatCount; ++hops) {
            if (next >= EndOfChain || hops > MaxSectorCount) throw Refusal{"a short sector list"};
            const size_t at = SectorOffset(next);
            for (size_t i = 0; i + 1 < sectorSize_ / 4 && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(Read32(file_, at + 4 * i));
            next = Read32(file_, at + sectorSize_ - 4);
        }
        for (const uint32_t sector : fatSectors) {
            const size_t at = SectorOffset(sector);
            for (size_t i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(Read32(file_, at + 4 * i));
        }
    }

    // The next sector of a chain, in the mini allocation table or the main one.
    uint32_t Next(uint32_t sector, bool mini) const {
        if (mini) return Read32(miniFat_, 4 * size_t{sector});
        if (sector >= fat_.size()) throw Refusal{"a chain past the allocation table"};
        return fat_[sector];
    }

    // The offsets of `size` bytes (every byte of the chain when 0) of the
    // chain from `start`.
    std::vector<size_t> Positions(uint32_t start, uint32_t size, bool mini) const {
        std::vector<size_t> positions;
        const size_t unit = mini ? 64 : sectorSize_;
        uint32_t sector = start;
        for (uint32_t hops = 0; sector < EndOfChain && (size == 0 || positions.size() < size);
             ++hops) {
            if (hops > MaxSectorCount) throw Refusal{"a chain that loops"};
            for (size_t i = 0; i < unit; ++i) {
                if (mini) {
                    const size_t at = size_t{sector} * 64 + i;
                    if (at >= miniStream_.size()) throw Refusal{"a chain past the mini stream"};
                    positions.push_back(miniStream_[at]);
                } else {
                    positions.push_back(SectorOffset(sector) + i);
                }
            }
            sector = Next(sector, mini);
        }
        if (positions.size() < size) throw Refusal{"a stream shorter than its size"};
        if (size != 0) positions.resize(size);
        return positions;
    }

    // A whole chain's bytes (size 0: to its end).
    Bytes ReadStream(uint32_t start, uint32_t size, bool mini) const {
        Bytes bytes;
        for (const size_t at : Positions(start, size, mini)) bytes.push_back(file_[at]);
        return bytes;
    }

    const Bytes& file_;
    size_t sectorSize_ = 512;
    uint32_t miniCutoff_ = 4096;
    std::vector<uint32_t> fat_;
    Bytes miniFat_;
    Bytes directory_;
    std::vector<size_t> miniStream_;
};

// `seconds` since 1970 as a FILETIME: 100 ns since 1601.
uint64_t FileTime(uint64_t seconds) { return (seconds + 11644473600u) * 10000000u; }

void Write(Bytes& stream, size_t at, uint64_t value, size_t size) {
    for (size_t i = 0; i < size; ++i) stream[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The fixed fields written into the summary stream's one property set.
void FixSummary(Bytes& stream, const std::string& packageCode, uint64_t seconds) {
    const uint32_t section = Read32(stream, 44);
    const uint32_t count = Read32(stream, size_t{section} + 4);
    if (count > stream.size() / 8) throw Refusal{"more properties than the stream holds"};
    int fixed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = size_t{section} + 8 + 8 * size_t{i};
        const uint32_t id = Read32(stream, entry);
        const size_t value = size_t{section} + Read32(stream, entry + 4);
        const uint32_t type = Read32(stream, value);
        if (id == RevisionNumber) {
            if (type != TypeString || Read32(stream, value + 4) != packageCode.size() + 1 ||
                value + 8 + packageCode.size() >= stream.size())
                throw Refusal{"a revision number that is no package code"};
            std::memcpy(&stream[value + 8], packageCode.data(), packageCode.size());
            ++fixed;
        } else if (id == LastPrinted || id == Created || id == LastSaved) {
            if (type != TypeFileTime || value + 12 > stream.size())
                throw Refusal{"a summary time that is no time"};
            Write(stream, value + 4, FileTime(seconds), 8);
            ++fixed;
        }
    }
    if (fixed == 0) throw Refusal{"no package code nor time in the summary"};
}

bool IsPackageCode(const std::string& text) {
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
    for (size_t i = 1; i < 37; ++i) {
        const char c = text[i];
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

int Fix(const char* path, const std::string& packageCode, const char* secondsText) {
    char* end = nullptr;
    const unsigned long long seconds = std::strtoull(secondsText, &end, 10);
    if (!IsPackageCode(packageCode) || *secondsText == '\0' || *end != '\0' ||
        seconds > 253402300799ull) {
        std::fprintf(stderr, "usage: ostrel_msi_fixed_fields PACKAGE.msi {PACKAGE-CODE} SECONDS\n");
        return 1;
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes file(in ? static_cast<size_t>(in.tellg()) : 0);
    in.seekg(0);
    if (!in ||
        !in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()))) {
        std::fprintf(stderr, "ostrel_msi_fixed_fields: cannot read %s\n", path);
        return 1;
    }
    try {
        const std::vector<size_t> positions = CompoundFile(file).StreamBytes(SummaryName);
        Bytes stream;
        for (const size_t at : positions) stream.push_back(file[at]);
        FixSummary(stream, packageCode, seconds);
        for (size_t i = 0; i < positions.size(); ++i) file[positions[i]] = stream[i];
    } catch (const Refusal& refusal) {
        std::fprintf(stderr, "ostrel_msi_fixed_fields: %s: %s\n", path, refusal.why.c_str());
        return 1;
    }
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "ostrel_msi_fixed_fields: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: ostrel_msi_fixed_fields PACKAGE.msi {PACKAGE-CODE} SECONDS\n");
        return 1;
    }
    return Fix(argv[1], argv[2], argv[3]);
}
