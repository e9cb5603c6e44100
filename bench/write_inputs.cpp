// Writes the limit model and surface of the benchmarks as files, for measuring the real program
// with them. Usage: tessaline_bench_inputs FOLDER (writes FOLDER/ship.cmp and FOLDER/ship.sur)
#include <cstdio>
#include <string>

#include "limit_inputs.h"
#include "platform/file_image.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessaline_bench_inputs FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    try {
        const bench::Bytes& model = bench::TheModel().image;
        platform::WriteFileAtomically(folder + "ship.cmp", model.data(), model.size());
        const bench::Bytes& surface = bench::TheSurface();
        platform::WriteFileAtomically(folder + "ship.sur", surface.data(), surface.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tessaline_bench_inputs: %s\n", e.what());
        return 1;
    }
    return 0;
}
