// Checks every machine instruction of the shipped Mips1.adf against GNU as.
//
// For each "opcode" line of the architecture file it writes several source
// lines with different operands (registers across the file, immediates at the
// field limits, forward and backward branches, jump targets, both precisions),
// assembles them with our Assembler and with mipsel-linux-gnu-as, and compares
// the words one by one. An opcode whose operand names this tool does not know
// is reported as not covered, and the run fails.
//
// Usage: AdfGnuCompare <folder of Assembler and Mips1.adf> <work folder>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// One operand value as our source writes it and as GNU as wants it.
struct Spelling {
    std::string ours;
    std::string gnu;
};

// Values by operand name. The names are those of the architecture file; the
// name says what kind of operand it is.
const std::map<std::string, std::vector<Spelling>>& operandValues() {
    static const std::vector<Spelling> integerRegisters = {
        {"$t0", "$8"}, {"$s7", "$23"}, {"$ra", "$31"}, {"$0", "$0"},
        {"$a1", "$5"}, {"$k1", "$27"}, {"$17", "$17"}, {"$at", "$1"}};
    static const std::vector<Spelling> floatRegisters = {
        {"$f0", "$f0"}, {"$f31", "$f31"}, {"$f7", "$f7"}, {"$f12", "$f12"}, {"$f2", "$f2"}};
    static const std::vector<Spelling> evenFloatRegisters = {
        {"$f0", "$f0"}, {"$f30", "$f30"}, {"$f2", "$f2"}, {"$f12", "$f12"}, {"$f18", "$f18"}};
    static const std::vector<Spelling> signed16 = {
        {"-32768", "-32768"}, {"32767", "32767"}, {"0", "0"}, {"-1", "-1"}, {"0x1234", "0x1234"}};
    static const std::vector<Spelling> unsigned16 = {
        {"0", "0"}, {"65535", "65535"}, {"0x8000", "0x8000"}, {"1", "1"}, {"0x7fff", "0x7fff"}};
    static const std::map<std::string, std::vector<Spelling>> values = {
        {"rd", integerRegisters},
        {"rs", integerRegisters},
        {"rt", integerRegisters},
        {"rbase", integerRegisters},
        {"rfd", floatRegisters},
        {"rfs", floatRegisters},
        {"rft", floatRegisters},
        {"rdd", evenFloatRegisters},
        {"rds", evenFloatRegisters},
        {"rdt", evenFloatRegisters},
        {"imm", signed16},
        {"iu", unsigned16},
        {"ioffset", {{"-32768", "-32768"}, {"32767", "32767"}, {"", ""}, {"-4", "-4"}, {"8", "8"}}},
        {"nshift", {{"0", "0"}, {"31", "31"}, {"1", "1"}, {"16", "16"}}},
        {"label", {{"back", "back"}, {"fwd", "fwd"}, {"here", "here"}}},
        {"ltarget",
         {{"0x00400000", "0x00400000"},
          {"0x0ffffffc", "0x0ffffffc"},
          {"0x00400100", "0x00400100"},
          {"0x04000000", "0x04000000"}}},
        {"icode", {{"0", "0"}, {"1", "1"}, {"24", "24"}, {"0xfffff", "0xfffff"}}},
        {"ibreak", {{"0", "0"}, {"7", "7"}, {"1023", "1023"}}},
        {"rcode",
         {{"$print_int", "1"}, {"$exit", "10"}, {"$set_handler", "24"}, {"$refresh_screen", "29"}}},
        {"rsvc", {{"$print_string", "4"}, {"$exit2", "17"}, {"$refresh_screen", "29"}}},
        {"rc0",
         {{"$status", "$12"},
          {"$cause", "$13"},
          {"$epc", "$14"},
          {"$badvaddr", "$8"},
          {"$31", "$31"}}},
        {"rfc", {{"$fcsr", "$31"}, {"$fcr0", "$0"}, {"$fcr31", "$31"}}},
    };
    return values;
}

// Entries whose GNU spelling differs from ours, by operation key; {n} is the
// n-th operand in GNU spelling.
const std::map<std::string, std::string>& gnuSpellings() {
    static const std::map<std::string, std::string> spellings = {
        // GNU reads the two-register forms as macros with checks.
        {"divrr", "div $0,{0},{1}"},
        {"divurr", "divu $0,{0},{1}"},
        // Loading a named service number is an ori.
        {"lirr", "ori {0},$0,{1}"},
    };
    return spellings;
}

// GNU refuses a link register that is also the register read
// ("jalr $31", "bltzal $31,x"); these keys skip $ra as their first operand.
bool refusedByGnu(const std::string& key, std::size_t operand, const Spelling& value) {
    const bool linking = key == "jalrr" || key == "bltzalri" || key == "bgezalri";
    return linking && operand == 0 && value.gnu == "$31";
}

struct Operand {
    std::string name;
    char separator = '\0';
};

struct Entry {
    int line = 0;
    std::string mnemonic;
    std::string key;
    std::vector<Operand> operands;
};

char keyLetter(char first) {
    if (first == 'r') return 'r';
    if (first == 'i' || first == 'l' || first == 'n') return 'i';
    return '\0';
}

// The "opcode" lines of an architecture file whose comment introducer is '#'.
std::vector<Entry> readOpcodes(const fs::path& path) {
    std::vector<Entry> entries;
    std::ifstream in(path);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (const std::size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        std::istringstream words(text);
        std::string name, keyword, list;
        if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) continue;
        if (!(words >> name >> keyword >> list)) continue;
        for (char& c : keyword)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (keyword != "opcode") continue;

        Entry entry;
        entry.line = number;
        entry.mnemonic = name;
        entry.key = name;
        std::vector<Operand> items;
        Operand current;
        for (char c : list) {
            if (c == ',' || c == '(' || c == ')') {
                current.separator = c;
                items.push_back(current);
                current = Operand();
            } else {
                current.name += c;
            }
        }
        items.push_back(current);
        // Items: format, count, then the operands.
        const int count = items.size() > 1 ? std::atoi(items[1].name.c_str()) : 0;
        for (int i = 0; i < count && 2 + i < static_cast<int>(items.size()); ++i) {
            entry.operands.push_back(items[2 + i]);
            if (char letter = keyLetter(items[2 + i].name[0])) entry.key += letter;
        }
        entries.push_back(entry);
    }
    return entries;
}

std::string substitute(std::string pattern, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (std::size_t at; (at = pattern.find(mark)) != std::string::npos;)
            pattern.replace(at, mark.size(), values[i]);
    }
    return pattern;
}

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The data words of our object file, in order.
std::vector<uint32_t> ourWords(const fs::path& object) {
    std::vector<uint32_t> words;
    std::istringstream in(readFile(object));
    std::string record;
    while (std::getline(in, record))
        if (record.size() == 8 && std::isxdigit(static_cast<unsigned char>(record[0])))
            words.push_back(static_cast<uint32_t>(std::stoul(record, nullptr, 16)));
    return words;
}

// The words of GNU's .text section, little-endian.
std::vector<uint32_t> gnuWords(const fs::path& binary) {
    const std::string bytes = readFile(binary);
    std::vector<uint32_t> words;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        uint32_t word = 0;
        for (int b = 3; b >= 0; --b)
            word = word << 8 | static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(b)]);
        words.push_back(word);
    }
    return words;
}

struct TestLine {
    std::string ours;
    std::string gnu;
    int adfLine;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: AdfGnuCompare <assembler folder> <work folder>\n";
        return 2;
    }
    const fs::path assemblerDir = argv[1];
    const fs::path work = argv[2];
    fs::create_directories(work);

    const std::vector<Entry> entries = readOpcodes(assemblerDir / "Mips1.adf");
    if (entries.empty()) {
        std::cerr << "no opcode lines in " << (assemblerDir / "Mips1.adf") << "\n";
        return 1;
    }

    std::vector<TestLine> lines;
    int uncovered = 0;
    for (const Entry& entry : entries) {
        std::size_t combinations = 1;
        bool known = true;
        for (const Operand& operand : entry.operands) {
            const auto found = operandValues().find(operand.name);
            if (found == operandValues().end()) {
                std::cerr << "Mips1.adf line " << entry.line << ": " << entry.key
                          << " not covered: no values for operand \"" << operand.name << "\"\n";
                known = false;
                break;
            }
            combinations = std::max(combinations, found->second.size());
        }
        if (!known) {
            ++uncovered;
            continue;
        }
        for (std::size_t c = 0; c < combinations; ++c) {
            std::string ours, gnu;
            std::vector<std::string> gnuValues;
            for (std::size_t i = 0; i < entry.operands.size(); ++i) {
                const Operand& operand = entry.operands[i];
                const std::vector<Spelling>& values = operandValues().at(operand.name);
                // Different operands of one line take different registers.
                std::size_t pick = (c + 3 * i) % values.size();
                if (refusedByGnu(entry.key, i, values[pick])) pick = (pick + 1) % values.size();
                const Spelling& value = values[pick];
                const std::string separator =
                    operand.separator ? std::string(1, operand.separator) : "";
                ours += value.ours + separator;
                gnu += value.gnu + separator;
                gnuValues.push_back(value.gnu);
            }
            TestLine line{"\t" + entry.mnemonic + "\t" + ours, "\t" + entry.mnemonic + "\t" + gnu,
                          entry.line};
            if (const auto spelling = gnuSpellings().find(entry.key);
                spelling != gnuSpellings().end())
                line.gnu = "\t" + substitute(spelling->second, gnuValues);
            // A branch to "here" targets its own line.
            if (const std::size_t at = line.ours.find("here"); at != std::string::npos) {
                const std::string label = "here" + std::to_string(lines.size());
                line.ours.replace(at, 4, label);
                line.ours.insert(0, label + ":");
                const std::size_t gnuAt = line.gnu.find("here");
                if (gnuAt != std::string::npos) line.gnu.replace(gnuAt, 4, label);
                line.gnu.insert(0, label + ":");
            }
            lines.push_back(line);
        }
    }

    std::ofstream oursSource(work / "ours.asm");
    std::ofstream gnuSource(work / "gnu.s");
    oursSource << "\t.text\nback:\n";
    gnuSource << "\t.set noreorder\n\t.set noat\n\t.text\nback:\n";
    for (const TestLine& line : lines) {
        oursSource << line.ours << "\n";
        gnuSource << line.gnu << "\n";
    }
    oursSource << "fwd:\n";
    gnuSource << "fwd:\n";
    oursSource.close();
    gnuSource.close();

    const fs::path assembler = assemblerDir / "Assembler";
    if (run(quoted(assembler) + " -W " + quoted(work / "ours.asm") + " 2> " +
            quoted(work / "ours.err")) != 0) {
        std::cerr << "Assembler failed to run\n";
        return 1;
    }
    // A clean build logs the banner and the three arguments, nothing else.
    std::istringstream log(readFile(work / "ours.log"));
    std::string logLine;
    int logLines = 0;
    while (std::getline(log, logLine))
        if (++logLines > 4) std::cerr << "Assembler: " << logLine << "\n";
    if (logLines != 4) {
        std::cerr << "our assembly of " << (work / "ours.asm") << " was not clean\n";
        return 1;
    }

    if (run("mipsel-linux-gnu-as -mips1 -EL --no-warn -o " + quoted(work / "gnu.o") + " " +
            quoted(work / "gnu.s")) != 0 ||
        run("mipsel-linux-gnu-objcopy -O binary --only-section=.text " + quoted(work / "gnu.o") +
            " " + quoted(work / "gnu.bin")) != 0) {
        std::cerr << "GNU as (package binutils-mipsel-linux-gnu) failed on " << (work / "gnu.s")
                  << "\n";
        return 1;
    }

    const std::vector<uint32_t> ours = ourWords(work / "ours.obj");
    std::vector<uint32_t> gnu = gnuWords(work / "gnu.bin");
    // GNU pads the section to its alignment with zero words.
    while (gnu.size() > lines.size() && gnu.back() == 0)
        gnu.pop_back();
    int mismatches = 0;
    if (ours.size() != lines.size() || gnu.size() != lines.size()) {
        std::cerr << "word counts differ: " << lines.size() << " lines, ours " << ours.size()
                  << " words, GNU " << gnu.size() << " words\n";
        ++mismatches;
    }
    for (std::size_t i = 0; i < lines.size() && i < ours.size() && i < gnu.size(); ++i) {
        if (ours[i] == gnu[i]) continue;
        char words[64];
        std::snprintf(words, sizeof words, "ours %08x, GNU %08x", ours[i], gnu[i]);
        std::cerr << "Mips1.adf line " << lines[i].adfLine << ":" << lines[i].ours << "  ("
                  << lines[i].gnu << "): " << words << "\n";
        ++mismatches;
    }
    std::cout << entries.size() << " opcode entries, " << uncovered << " not covered, "
              << lines.size() << " lines compared, " << mismatches << " mismatches\n";
    return uncovered == 0 && mismatches == 0 ? 0 : 1;
}
