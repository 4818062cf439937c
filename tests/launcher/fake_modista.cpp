// Stands in for the program gatepost starts. It appends one line to
// ../launched.txt (beside its folder, so a read-only program folder still
// works): the version tag the tests appended to this copy of the executable,
// a tab, and MODISTA_HOME.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main()
{
    namespace fs = std::filesystem;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    std::ifstream in(self, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // Assembled at run time so the tag's text is not itself in the binary.
    const std::string tag = std::string("#MODISTA") + "-VERSION:";
    std::string version = "UNTAGGED";
    if (const auto at = bytes.rfind(tag); at != std::string::npos) {
        version = bytes.substr(at + tag.size());
        version = version.substr(0, version.find('\n'));
    }
    const char *home = std::getenv("MODISTA_HOME");
    std::ofstream out(self.parent_path().parent_path() / "launched.txt", std::ios::app);
    out << version << '\t' << (home ? home : "") << '\n';
    return out ? 0 : 1;
}
