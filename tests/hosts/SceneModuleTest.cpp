// Loading a module file: the real one, and every way a file can fail to be
// one, each refused with the file's name and the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "Process.h"
#include "SceneModule.h"

namespace kalto {
namespace {

TEST(SceneModuleTest, LoadsTheBuiltModuleAndMakesAScene) {
    std::string error;
    auto module = SceneModule::Open(OSTREL_MODULE_PATH, error);
    ASSERT_NE(module, nullptr) << error;
    // The tag is read through the scene's own memory layout, so it also shows that module and
    // program agree on where that field lies.
    EXPECT_EQ(module->GetScene().tag, 0x0F0F0F0Fu);
    // Opening a module only makes the scene. It has no picture until pixels are attached to it.
    EXPECT_EQ(module->GetScene().frame, nullptr);
}

TEST(SceneModuleTest, LoadsAModuleNamedWithoutAFolderFromTheCurrentOne) {
    const std::string path = OSTREL_MODULE_PATH;
    // OSTREL_MODULE_PATH has to contain a slash, since both halves are cut at the last one. The
    // change of folder holds for the whole process, not just for this test.
    ASSERT_EQ(chdir(path.substr(0, path.rfind('/')).c_str()), 0);
    std::string error;
    // On Linux the dynamic loader looks for a name without a slash in its library search path, not
    // in the current folder, so a bare file name is a case of its own.
    EXPECT_NE(SceneModule::Open(path.substr(path.rfind('/') + 1), error), nullptr) << error;
}

TEST(SceneModuleTest, RefusesWhatIsNoSceneModule) {
    test::TemporaryFolder folder;
    const std::string text = folder / "notes.so";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before a module is opened from it.
    std::ofstream(text) << "not a library\n";
    // The loader would map the missing part and die touching it (SIGBUS).
    const std::string whole = test::ReadWholeFile(OSTREL_MODULE_PATH);
    const std::string cut = folder / "cut.so";
    std::ofstream(cut, std::ios::binary) << whole.substr(0, 5000);
    const std::string lastByteMissing = folder / "short.so";
    // One byte less than the headers describe is enough to be refused, so the size check has to be
    // exact.
    std::ofstream(lastByteMissing, std::ios::binary) << whole.substr(0, whole.size() - 1);
    // The whole module with bytes of its ELF header changed.
    auto changed = [&](const std::string& name, size_t at, std::string bytes) {
        // Each file starts from a fresh copy of the whole module, so it has one defect only and
        // the reason reported can't come from another.
        std::string file = whole;
        // As many bytes are replaced as are put in, so the length and all later offsets stay
        // right. In an ELF header offset 4 is the class, 5 the byte order, 16 the file type and 18
        // the machine. Two 0xff bytes read as 65535 in either byte order.
        file.replace(at, bytes.size(), bytes);
        std::ofstream(folder / name, std::ios::binary) << file;
        return folder / name;
    };
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder / "missing.so", "no such module file"},
        {text, "not a loadable module"},
        {cut,
         "not a loadable module (the file is cut short: 5000 bytes, but its headers describe "
         "a segment up to byte"},
        {lastByteMissing, "the file is cut short"},
        {folder.Path(), "not a loadable module (it is a folder)"},
        {FAKE_MODULE_WITHOUT_GETCLASS, "it has no GetClass"},
        {FAKE_MODULE_WITH_NULL_GETCLASS, "GetClass made no scene"},
        {FAKE_MODULE_WITH_DATA_GETCLASS, "not a scene module (its GetClass is data, not code)"},
        {changed("machine.so", 18, "\xff\xff"),
         "not a loadable module (it is built for machine number 65535, not for"},
        {changed("class.so", 4, "\x01"), "it is a 32-bit library; this program loads 64-bit ones"},
        {changed("order.so", 5, "\x02"), "names big-endian byte order"},
        {changed("object.so", 16, "\x01"), "it is an object file, not a shared library"},
    };
    for (const auto& refused : cases) {
        std::string error;
        EXPECT_EQ(SceneModule::Open(refused.path, error), nullptr) << refused.path;
        // Searching backwards from position 0 can match only there, so this asks whether the
        // message starts with the path.
        EXPECT_EQ(error.rfind(refused.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(refused.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace kalto
