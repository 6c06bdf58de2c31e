// Stands in for an emulator: writes the arguments it was started with, each followed by a NUL,
// into the file named by TALVIK_RECORDED_ARGS, and appears there only once complete.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* target = std::getenv("TALVIK_RECORDED_ARGS");
    if (!target) return 1;
    const std::string partial = std::string(target) + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) return 1;
    for (int i = 1; i < argc; ++i) {
        std::fputs(argv[i], out);
        std::fputc('\0', out);
    }
    std::fclose(out);
    return std::rename(partial.c_str(), target) == 0 ? 0 : 1;
}
