// Placeholder until the resource compiler lands: emits an empty resource module.
#include <cstdio>
#include <cstring>
int main(int argc, char** argv)
{
    const char* out = nullptr;
    const char* dep = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc) out = argv[++i];
        else if (!std::strcmp(argv[i], "-d") && i + 1 < argc) dep = argv[++i];
    }
    if (!out) return 2;
    FILE* f = std::fopen(out, "w");
    if (!f) return 1;
    std::fputs("// no resources\n", f);
    std::fclose(f);
    if (dep) { f = std::fopen(dep, "w"); if (f) { std::fprintf(f, "%s:\n", out); std::fclose(f); } }
    return 0;
}
