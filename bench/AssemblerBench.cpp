// Time of one complete Assembler run (both passes, all output files) over a
// generated 100,000-line source, with a realistic MIPS architecture file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Nine tenths code in blocks of ten lines (labels, a forward and a backward
// branch, loads and stores, a comment, a blank line), one tenth data.
std::string generateSource(int lines) {
    std::ostringstream out;
    out << "# generated benchmark source\n\t.text\n";
    // Counts the two header lines, so the output totals exactly lines. For 100000: codeLines is
    // 90000, 8999 blocks bring written to 89992, and the three closing lines bring it to 89995,
    // leaving 10005 data lines.
    int written = 2;
    int block = 0;
    const int codeLines = lines - lines / 10;
    while (written + 10 <= codeLines) {
        out << "L" << block << ":\tadd $t0,$t1,$t2\n"
            << "\tlw $t3,8($sp)\n"
            << "\tbeq $t0,$t3,L" << block + 1 << "\n" // forward branch
            << "\taddi $t1,$t1,-1\n"
            << "\tsw $t1,-4($sp)  # store it back\n"
            << "\tbne $t1,$zero,L" << block << "\n"
            << "\tsll $t2,$t2,2\n"
            << "\tori $t4,$t4,0x00FF\n"
            << "\n"
            << "\tj L" << block + 2 << "\n";
        written += 10;
        ++block;
    }
    // These two labels resolve the last block's forward branch and jump, for example L8999 and
    // L9000 after 8999 blocks.
    out << "L" << block << ":\tjr $ra\n";
    out << "L" << block + 1 << ":\tjr $ra\n\t.data\n";
    written += 3;
    for (int i = 0; written < lines; ++i, ++written) {
        switch (i % 4) {
        case 0:
            // Every fourth data line refers to a code label L0 to L(block-1), so data words also
            // need symbol lookups.
            out << "d" << i << ":\t.word 1,2,3,L" << i % block << "\n";
            break;
        case 1:
            out << "\t.byte 1,2,3\n";
            break;
        case 2:
            out << "\t.asciiz \"some text\"\n";
            break;
        default:
            out << "\t.half 7:4\n";
            break;
        }
    }
    return out.str();
}

class Sandbox {
public:
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "velmar-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so pattern becomes the created directory's path.
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        // ASSEMBLER_PATH and BENCH_ARCHITECTURE are macros defined outside this file.
        fs::copy_file(ASSEMBLER_PATH, root / "Assembler");
        fs::copy_file(BENCH_ARCHITECTURE, root / "Mips1.adf");
        // The source is written once per sandbox, outside the timed loop.
        std::ofstream(root / "big.asm") << generateSource(100000);
    }
    ~Sandbox() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing in the destructor.
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

void BM_Assemble100kLines(benchmark::State& state) {
    Sandbox sandbox;
    const std::string command =
        "cd '" + sandbox.root.string() + "' && ./Assembler -W big.asm </dev/null >/dev/null 2>&1";
    for (auto _ : state) {
        // A nonzero exit status ends the benchmark with an error rather than timing failed runs.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("Assembler failed");
            break;
        }
    }
    // After the timed runs, the first line of big.sig from the last run is checked, and fail there
    // reports the benchmark as an error.
    std::ifstream signature(sandbox.root / "big.sig");
    std::string first;
    std::getline(signature, first);
    if (first == "fail") state.SkipWithError("the generated source did not assemble cleanly");
}
// Real time, because the work happens in the child process that std::system starts.
BENCHMARK(BM_Assemble100kLines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
