// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace zindara {
namespace {

namespace fs = std::filesystem;

// Tests the settings store against real files in a throwaway folder: a test sets and reads values
// through SettingsFile, then compares the bytes on disk, the folder's entries or the text on
// stderr. The fixture supplies the folder and raw reads and writes that go round the store. A
// setter called alone reaches the file at once, while between Load and Save the changes stay in
// memory. Later tests plant odd files, lower process limits or hold the lock, and compare what
// stands there before and after. Limits, signal handling, the alarm and the stderr capture belong
// to the whole process, so a test puts them back itself.
constexpr std::uint8_t kGameKey = 0x4B;

class SettingsFileTest : public ::testing::Test {
  protected:
    // mkdtemp writes the unique name over the X's in place, so the pattern has to be a writable
    // array. The ASSERT is fatal: if no folder can be made, the test body does not run with an
    // empty path.
    void SetUp() override {
        char pattern[] = "/tmp/zindara-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "zindara.dat").string();
    }
    // The owner's permissions are added back first, because a folder that lost its write bit could
    // not be emptied. The error_code overloads keep a failed clean-up from throwing out of the
    // fixture.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    // Replaces the whole contents without going through the store. The temporary stream closes at
    // the end of the statement, so the bytes are in the file before the caller opens it again.
    void writeRaw(const std::string& bytes) const {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    // A missing file gives "" just as an empty one does, so a test that must tell them apart asks
    // fs::exists as well.
    std::string readRaw() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Load + Save: one read-and-write cycle of the whole file.
    void cycle(std::uint8_t key) const {
        // A new store for each cycle, so the result depends on the file alone and not on anything
        // an earlier cycle kept in memory. The key is set before Load because it decides how the
        // lines are decoded.
        SettingsFile store(path_, false);
        store.SetKey(key);
        store.Load();
        store.Save();
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    // Folders are listed by name but not entered.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::string path_;
};

// Writes each code as three digits with leading zeros, so that a reader can cut the text every
// three characters: 105 gives "105" and 45 gives "045".
std::string triplets(const std::vector<unsigned>& codes) {
    std::string out;
    char buf[8];
    for (unsigned c : codes) {
        std::snprintf(buf, sizeof buf, "%03u", c);
        out += buf;
    }
    return out;
}

// Decodes a scrambled file with nothing but the documented mask, independently of the store.
std::string unscramble(const std::string& digits, std::uint8_t key) {
    std::string out;
    for (std::size_t j = 0; j * 3 < digits.size(); ++j) {
        // The shift grows with the position, and 8 or more pushes the key out of the byte. With
        // key 0x4B the masks run 0x96, 0x2C and so on, and from the eighth character they are 0.
        // At j = 255 the shift wraps to 0, so the mask there is the key itself and the pattern
        // starts over.
        const unsigned shift = (j + 1) % 256;
        const unsigned m = shift >= 8 ? 0 : (key << shift) & 0xFF;
        out += static_cast<char>((std::stoi(digits.substr(j * 3, 3)) & 0xFF) ^ m);
    }
    return out;
}

TEST_F(SettingsFileTest, ScrambledFileHasTheDocumentedBytes) {
    // The mask counts positions from the start of each text, not of the line, so section, key and
    // value all begin with the same mask. With key 1, "ab" becomes 97^2 = 99 and 98^4 = 102,
    // written [099102], while "k" and "v" are both masked with 2.
    struct Case {
        std::uint8_t key;
        const char* section;
        const char* name;
        const char* value;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // key 1: masks 2, 4, 8, ... (a literal on the left of a temporary string trips a false
        // -Wrestrict of GCC 12, hence std::string("["))
        {1, "ab", "k", "v",
         std::string("[") + triplets({97 ^ 2, 98 ^ 4}) + "]\n" + triplets({107 ^ 2}) + "=" +
             triplets({118 ^ 2}) + "\n\n"},
        // 0x80 shifted out of the byte at once: every mask is 0, the codes are plain.
        {0x80, "s", "key", "1", "[115]\n107101121=049\n\n"},
        // An empty value is the scrambled key followed by '=' and nothing else.
        {kGameKey, "s", "k", "",
         std::string("[") + triplets({'s' ^ 0x96}) + "]\n" + triplets({'k' ^ 0x96}) + "=\n\n"},
        // Plain form.
        {0, "options", "soundenabled", "1", "[options]\nsoundenabled=1\n\n"},
    };
    // SetString is called without Load, so the file is complete when readRaw looks at it. The file
    // is removed at the end of each case; otherwise the next case would start from entries
    // scrambled with another key.
    for (const Case& c : cases) {
        SettingsFile store(path_, false);
        store.SetKey(c.key);
        store.SetString(c.section, c.name, c.value);
        // The cast makes the message show a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(readRaw(), c.expected) << "key " << int(c.key);
        EXPECT_EQ(store.GetString(c.section, c.name, "default"), c.value);
        fs::remove(path_);
    }
}

TEST_F(SettingsFileTest, OnlyTheFirstSevenCharactersDependOnTheKey) {
    const std::string text = "abcdefghijklmnopqrstuvwxyz";
    // Runs through each non-zero key. Key 0 is left out because it stands for the plain form,
    // which has no codes to check.
    for (unsigned key = 1; key < 256; ++key) {
        SettingsFile store(path_, false);
        store.SetKey(static_cast<std::uint8_t>(key));
        store.SetString("s", text.c_str(), "v");
        const std::string raw = readRaw();
        // The first line is the section header, so the scrambled name starts after the first line
        // feed. Its 26 letters take 78 digits, and cutting there leaves out the '=' and the value.
        const std::size_t lineStart = raw.find('\n') + 1;
        const std::string encoded = raw.substr(lineStart, text.size() * 3);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned code = std::stoul(encoded.substr(i * 3, 3));
            // For key 3 the expected masks are 6, 12, 24, 48, 96, 192 and 128; the last is 3 << 7
            // = 384 cut to a byte. From position 7 on the code must equal the character itself.
            const unsigned expectedMask = i < 7 ? (key << (i + 1)) & 0xFF : 0;
            ASSERT_EQ(code, unsigned(static_cast<unsigned char>(text[i])) ^ expectedMask)
                << "key " << key << " position " << i;
        }
        fs::remove(path_);
    }
}

TEST_F(SettingsFileTest, ScrambleRoundTripsForEveryKey) {
    // Starts at 1 because the texts are passed as C strings, where a 0 byte would end them. The
    // two pieces used below hold the bytes 1 to 200 and 121 to 255, so together they cover all the
    // others, including line feed, '=' and both brackets.
    std::string allBytes;
    for (int c = 1; c < 256; ++c) {
        allBytes += static_cast<char>(c);
    }
    // 300 characters cross the point where the mask pattern repeats (position 255).
    const std::string longText(300, 'Z');
    const std::vector<std::string> texts = {"1",
                                            "-1",
                                            "Pos5",
                                            "JACK SPARROW",
                                            "a=b[c]d",
                                            "  spaced  ",
                                            allBytes.substr(0, 200),
                                            allBytes.substr(120),
                                            longText};
    // Steps of 7 take the keys 1, 8, 15 up to 253, 37 in all, which keeps the number of file
    // writes low.
    for (unsigned key = 1; key < 256; key += 7) {
        for (const std::string& text : texts) {
            {
                SettingsFile writer(path_, false);
                writer.SetKey(static_cast<std::uint8_t>(key));
                writer.SetString("Names-Normal", "Pos1", text.c_str());
                // The same text also serves as section and key, since names are scrambled like
                // values and must survive characters that would split a plain line.
                writer.SetString(text.c_str(), text.c_str(), "x");
            }
            const std::string raw = readRaw();
            // Nothing but digits and the file's own punctuation may appear. That is what lets
            // "a=b[c]d" or a line feed inside a text pass through without being taken for
            // structure.
            ASSERT_EQ(raw.find_first_not_of("0123456789[]=\n"), std::string::npos);
            // A second store that never saw the values set, so they can come from the file alone.
            // A null default turns into "", which differs from each of the texts.
            SettingsFile reader(path_, false);
            reader.SetKey(static_cast<std::uint8_t>(key));
            ASSERT_EQ(reader.GetString("Names-Normal", "Pos1", nullptr), text) << "key " << key;
            ASSERT_EQ(reader.GetString(text.c_str(), text.c_str(), nullptr), "x") << "key " << key;
            fs::remove(path_);
        }
    }
}

TEST_F(SettingsFileTest, GameFileDecodesByTheMaskAlone) {
    {
        SettingsFile store(path_, false);
        store.SetKey(kGameKey);
        store.Load();
        store.SetFlag("options", "soundenabled", 1);
        store.SetString("Names-Countdown", "Pos1", "BLACKBEARD");
        store.SetInt("Points-Countdown", "Pos1", 123456);
        store.SetInt("Save-Normal", "CURTIME", -42);
        store.Save();
    }
    std::istringstream lines(readRaw());
    std::string line;
    std::string section;
    std::vector<std::string> decoded;
    // Walks the file line by line with no help from the store: a header sets the section for the
    // lines after it, and blank lines merely separate sections.
    while (std::getline(lines, line)) {
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            section = unscramble(line.substr(1, line.size() - 2), kGameKey);
            continue;
        }
        // The first '=' is the separator, because scrambled names and values consist of digits and
        // cannot contain one.
        const std::size_t eq = line.find('=');
        decoded.push_back(section + "/" + unscramble(line.substr(0, eq), kGameKey) + "=" +
                          unscramble(line.substr(eq + 1), kGameKey));
    }
    // The order is the reverse of the calls above: each new section was put in front of those
    // already there, so "options", set first, comes last.
    EXPECT_EQ(decoded, (std::vector<std::string>{
                           "Save-Normal/CURTIME=-42", "Points-Countdown/Pos1=123456",
                           "Names-Countdown/Pos1=BLACKBEARD", "options/soundenabled=1"}));

    SettingsFile reader(path_, false);
    reader.SetKey(kGameKey);
    reader.Load();
    EXPECT_EQ(reader.GetFlag("options", "soundenabled", 0), 1);
    EXPECT_EQ(reader.GetString("Names-Countdown", "Pos1", ""), "BLACKBEARD");
    EXPECT_EQ(reader.GetInt("Points-Countdown", "Pos1", 0), 123456);
    EXPECT_EQ(reader.GetInt("Save-Normal", "CURTIME", 0), -42);
}

// Each case: a plain file, and what one Load + Save makes of it.
TEST_F(SettingsFileTest, ReadWriteCycleOfPlainFiles) {
    // The rows use key 0, so the bytes are the text itself. They show that a section comes into
    // being when a line other than a header follows its header: "[a]" directly before "[b]"
    // vanishes, but "[a]" before "[]" or a blank line stays. An entry line without '=' is dropped.
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"order kept", "[a]\nx=1\ny=2\n\n[b]\n\n", "[a]\nx=1\ny=2\n\n[b]\n\n"},
        {"empty section survives", "[empty]\n\n", "[empty]\n\n"},
        {"empty value", "[s]\nk=\n\n", "[s]\nk=\n\n"},
        {"lines before the first header", "x=1\n[s]\ny=2\n", "[]\nx=1\n\n[s]\ny=2\n\n"},
        {"header after header creates nothing", "[a]\n[b]\nk=v\n", "[b]\nk=v\n\n"},
        {"bracket pair is no header", "[a]\n[]\n[b]\nk=v\n", "[a]\n\n[b]\nk=v\n\n"},
        {"header without line feed is an entry line", "[s]\nk=1\n[tt]", "[s]\nk=1\n\n"},
        {"entry line that looks like a header", "[s]\n[t]=5\n", "[s]\n[t]=5\n\n"},
        {"empty key never stored", "[s]\n=v\n", "[s]\n\n"},
        {"value up to the line feed, '=' kept", "[s]\nk=a=b\n", "[s]\nk=a=b\n\n"},
        {"first '=' splits", "[s]\nk==\n", "[s]\nk==\n\n"},
        {"duplicate key: last value, first place", "[s]\nk=1\nj=0\nk=2\n", "[s]\nk=2\nj=0\n\n"},
        {"a section met twice keeps its first place", "[a]\nx=1\n[b]\ny=2\n[a]\nz=3\n",
         "[a]\nx=1\nz=3\n\n[b]\ny=2\n\n"},
        {"header name up to the first ']'", "[a]b]\nk=v\n", "[a]\nk=v\n\n"},
        {"empty header name", "[]]\nk=v\n", "[]\nk=v\n\n"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        writeRaw(c.before);
        cycle(0);
        EXPECT_EQ(readRaw(), c.after) << c.what;
        // The result must be a fixed point. In "[]\nx=1\n\n[s]\ny=2\n\n", the "[]" written for the
        // nameless section is not read as a header, yet x=1 still lands in the nameless section
        // because no header came before it.
        cycle(0);
        EXPECT_EQ(readRaw(), c.after) << c.what << ": a second cycle changed the file";
    }
}

// Loading and saving a file nobody changed leaves it byte for byte as it was, and new names
// still go to the front.
TEST_F(SettingsFileTest, ReadWriteCyclesKeepTheGamesOrder) {
    {
        // Setting puts new names in front while reading appends them in file order. If reading
        // also put them in front, each cycle would turn the file round, which the comparison after
        // each of the three cycles would show.
        SettingsFile store(path_, false);
        store.SetKey(kGameKey);
        store.Load();
        for (int place = 1; place <= 5; ++place) {
            const std::string key = "Pos" + std::to_string(place);
            store.SetString("Names-Countdown", key.c_str(), "ANNE");
            store.SetInt("Points-Countdown", key.c_str(), 100);
        }
        store.SetFlag("options", "soundenabled", 1);
        store.Save();
    }
    const std::string written = readRaw();
    for (int i = 0; i < 3; ++i) {
        cycle(kGameKey);
        ASSERT_EQ(readRaw(), written) << "after " << i + 1 << " cycles";
    }
    // Into a file read back, new names still go to the front.
    writeRaw("[a]\nx=1\ny=2\n\n");
    SettingsFile store(path_, false);
    store.Load();
    store.SetString("a", "w", "3");
    store.SetString("b", "z", "4");
    store.Save();
    // The new section "b" precedes "a", and the new key "w" precedes the keys that were read,
    // whose own order stays x, y.
    EXPECT_EQ(readRaw(), "[b]\nz=4\n\n[a]\nw=3\nx=1\ny=2\n\n");
}

TEST_F(SettingsFileTest, NewSectionsAndEntriesGoToTheFront) {
    SettingsFile store(path_, false);
    store.Load();
    store.SetString("a", "x", "1");
    store.SetString("a", "y", "2");
    store.SetString("b", "z", "3");
    // Setting a key that exists changes the value and leaves its place, so x stays behind y
    // although it was written last. Section "a" does not move in front of "b" either.
    store.SetString("a", "x", "4");
    store.Save();
    EXPECT_EQ(readRaw(), "[b]\nz=3\n\n[a]\ny=2\nx=4\n\n");
}

TEST_F(SettingsFileTest, EmptySectionSurvivesScrambled) {
    // With key 0x80 every mask is 0: "empty" scrambles to its plain codes.
    const std::string file = "[101109112116121]\n\n";
    writeRaw(file);
    cycle(0x80);
    cycle(0x80);
    EXPECT_EQ(readRaw(), file);
}

TEST_F(SettingsFileTest, UndecodableNamesBecomeDashes) {
    // None of "12", "1234" and "0490" splits into whole groups of three digits, so they cannot be
    // decoded. 115 and 107 are valid codes, for "s" and "k".
    writeRaw("[12]\n1234=567\n[115]\n107=0490\n");
    SettingsFile store(path_, false);
    store.SetKey(0x80);  // every mask 0: the codes are plain
    store.Load();
    EXPECT_EQ(store.GetString("-", "-", ""), "-");
    EXPECT_EQ(store.GetString("s", "-", ""), "-");
    // 107 alone would decode to "k", but its value 0490 cannot be decoded, and the whole entry is
    // then filed under "-". This is why the lookup above finds "-" in section "s" while "k" is
    // missing.
    EXPECT_EQ(store.GetString("s", "k", "none"), "none");
    store.Save();
    // Written back scrambled, in the order read: "-" is 045.
    EXPECT_EQ(readRaw(), "[045]\n045=045\n\n[115]\n045=045\n\n");
}

TEST_F(SettingsFileTest, PlainFileReadWithAKeyGivesDefaults) {
    writeRaw("[options]\nsoundenabled=1\n[UNLOCKED]\nP1=0\n");
    // No Load here: a getter outside a group reads the file itself. The defaults 7 and 5 differ
    // from the stored 1 and 0, so a plain value that slipped through would be noticed.
    SettingsFile store(path_, false);
    store.SetKey(kGameKey);
    EXPECT_EQ(store.GetFlag("options", "soundenabled", 7), 7);
    EXPECT_EQ(store.GetFlag("UNLOCKED", "P1", 7), 7);
    EXPECT_EQ(store.GetInt("options", "soundenabled", 5), 5);
}

TEST_F(SettingsFileTest, FlagConversions) {
    struct Case {
        const char* stored;
        int expected;
    };
    // Only the exact texts "1" and "0" count as flags. Anything else gives the caller's default,
    // here 9, even "01", "1 " with its trailing blank or an empty value, so a getter never returns
    // a third number read from the file.
    const std::vector<Case> cases = {{"1", 1},   {"0", 0},    {"2", 9},    {"-1", 9},
                                     {"yes", 9}, {"01", 9},   {"", 9},     {"1 ", 9},
                                     {"10", 9},  {"1000", 9}, {"00000", 9}};
    for (const Case& c : cases) {
        SettingsFile store(path_, false);
        store.SetKey(kGameKey);
        store.SetString("s", "f", c.stored);
        EXPECT_EQ(store.GetFlag("s", "f", 9), c.expected) << '"' << c.stored << '"';
    }
    // This store has no key, and the file still holds the scrambled entry of the last case. Its
    // section reads as the digits "229" ('s' ^ 0x96), so neither lookup can meet it.
    SettingsFile store(path_, false);
    EXPECT_EQ(store.GetFlag("s", "missing", 9), 9);
    EXPECT_EQ(store.GetFlag("nosection", "f", -3), -3);

    // SetFlag looks at the low byte alone and stores "1" when it is not zero: 256 is 0x100 and
    // gives "0", 257 gives "1", 0x7F00 gives "0", and -1, whose low byte is 0xFF, gives "1".
    const std::vector<std::pair<int, const char*>> written = {
        {1, "1"}, {0, "0"}, {256, "0"}, {257, "1"}, {-1, "1"}, {0x7F00, "0"}, {2, "1"}};
    for (const auto& [value, text] : written) {
        store.SetFlag("s", "f", value);
        EXPECT_EQ(store.GetString("s", "f", nullptr), text) << value;
    }
}

TEST_F(SettingsFileTest, IntConversions) {
    struct Case {
        const char* stored;
        std::int32_t expected;
    };
    // Numbers are read from the front: leading blanks and a sign are accepted, reading stops at
    // the first other character, and values out of range are held at the nearest limit. Text
    // without a number gives 0, not the default 77, since the default is for missing entries.
    const std::vector<Case> cases = {{"42", 42},
                                     {"-17", -17},
                                     {"42abc", 42},
                                     {"abc", 0},
                                     {"", 0},
                                     {"  8", 8},
                                     {"+5", 5},
                                     {"2147483647", 2147483647},
                                     {"-2147483648", INT32_MIN},
                                     {"99999999999", INT32_MAX},
                                     {"-99999999999", INT32_MIN}};
    for (const Case& c : cases) {
        SettingsFile store(path_, false);
        store.SetKey(kGameKey);
        store.SetString("s", "n", c.stored);
        EXPECT_EQ(store.GetInt("s", "n", 77), c.expected) << '"' << c.stored << '"';
    }
    SettingsFile store(path_, false);
    EXPECT_EQ(store.GetInt("s", "missing", -77), -77);
    EXPECT_EQ(store.GetInt("s", "missing", INT32_MIN), INT32_MIN);
    // The lowest value has no positive counterpart in 32 bits, so a conversion that negated the
    // number before printing or after parsing would fail here.
    store.SetInt("s", "n", INT32_MIN);
    EXPECT_EQ(store.GetString("s", "n", nullptr), "-2147483648");
    EXPECT_EQ(store.GetInt("s", "n", 0), INT32_MIN);
}

TEST_F(SettingsFileTest, GetStringDefaultsAndCapacity) {
    SettingsFile store(path_, false);
    store.SetKey(kGameKey);
    EXPECT_EQ(store.GetString("s", "k", nullptr), "");
    EXPECT_EQ(store.GetString("s", "k", "dflt"), "dflt");
    store.SetString("s", "k", "BLACKBEARD");
    // The last argument is the largest number of characters returned, with none set aside for a
    // terminator: 4 gives "BLAC" and 0 gives "". The limit shortens the answer, not the stored
    // value, and applies to a default in the same way.
    EXPECT_EQ(store.GetString("s", "k", nullptr, 4), "BLAC");
    EXPECT_EQ(store.GetString("s", "k", nullptr, 0), "");
    EXPECT_EQ(store.GetString("s", "k", nullptr), "BLACKBEARD");
    EXPECT_EQ(store.GetString("s", "other", "toolongdefault", 4), "tool");
    store.SetString("s", "k", "");
    EXPECT_EQ(store.GetString("s", "k", "dflt"), "");  // stored empty value, not missing
}

TEST_F(SettingsFileTest, BracketsWorkOnMemoryUntilSave) {
    SettingsFile store(path_, false);
    store.SetKey(kGameKey);
    store.SetInt("s", "n", 1);
    // The lone SetInt has already written n = 1, so this is the state the file must keep while the
    // group below is open.
    const std::string before = readRaw();

    store.Load();
    EXPECT_TRUE(store.held());
    store.SetInt("s", "n", 2);
    store.SetInt("s", "m", 3);
    EXPECT_EQ(readRaw(), before);
    // Inside the group a getter answers from memory. The file still says 1 at this point, as the
    // line above has just checked.
    EXPECT_EQ(store.GetInt("s", "n", 0), 2);
    // A second Load keeps what is held instead of reading the file again.
    store.Load();
    EXPECT_EQ(store.GetInt("s", "n", 0), 2);
    store.Save();
    EXPECT_FALSE(store.held());
    // After Save nothing is held, so this value is read back from the file and shows that the
    // group was really written.
    EXPECT_EQ(store.GetInt("s", "n", 0), 2);
    EXPECT_EQ(store.GetInt("s", "m", 0), 3);

    {
        SettingsFile dropped(path_, false);
        dropped.SetKey(kGameKey);
        dropped.Load();
        dropped.SetInt("s", "n", 99);
    }  // destroyed without Save: nothing written
    // The file still holds 2, which shows that a group takes effect through Save and that
    // destroying the store drops its changes.
    EXPECT_EQ(store.GetInt("s", "n", 0), 2);
}

TEST_F(SettingsFileTest, SaveWithoutLoadEmptiesTheFile) {
    SettingsFile store(path_, false);
    store.SetKey(kGameKey);
    store.SetInt("s", "n", 1);
    ASSERT_FALSE(readRaw().empty());
    // With no Load before it there is nothing in memory, and Save writes exactly that: the entry
    // set above is lost. Callers therefore have to pair Save with an earlier Load.
    store.Save();
    EXPECT_TRUE(fs::exists(path_));
    EXPECT_EQ(readRaw(), "");
}

TEST_F(SettingsFileTest, MissingFileReadsAsDefaultsAndFirstWriteCreatesFolders) {
    const std::string nested = (dir_ / "a" / "b" / "zindara.dat").string();
    SettingsFile store(nested, false);
    store.SetKey(kGameKey);
    EXPECT_EQ(store.GetFlag("options", "soundenabled", 1), 1);
    // Reading creates neither the file nor its folders; the first setter does, with both missing
    // levels at once.
    EXPECT_FALSE(fs::exists(nested));
    store.SetFlag("options", "soundenabled", 0);
    EXPECT_EQ(store.GetFlag("options", "soundenabled", 1), 0);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"a"});
    EXPECT_EQ(fs::directory_iterator(dir_ / "a" / "b")->path().filename(), "zindara.dat");
}

TEST_F(SettingsFileTest, UnwritableFolderKeepsRunningAndSaysSoOnce) {
    // A folder below a regular file cannot be created, not even by root.
    writeRaw("[s]\nk=v\n");
    const std::string blocked = path_ + "/zindara.dat";
    SettingsFile store(blocked, false);
    store.SetKey(kGameKey);
    ::testing::internal::CaptureStderr();
    // Two writes are attempted, by this lone setter and by the Save below, and the single line
    // feed counted afterwards shows that the store remembers having complained.
    store.SetInt("s", "n", 5);
    store.Load();
    store.SetInt("s", "n", 6);
    store.Save();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("settings cannot be saved"), std::string::npos) << err;
    EXPECT_NE(err.find(blocked), std::string::npos) << err;
    // The failed Save does not leave the 6 behind in memory: later reads go to the file again,
    // find none, and return the default.
    EXPECT_EQ(store.GetInt("s", "n", -1), -1);
    EXPECT_EQ(readRaw(), "[s]\nk=v\n");
}

// Lowers the limit of open files to what is open now, so the next open fails (also for root),
// and puts it back when it goes.
class NoFreeDescriptors {
  public:
    NoFreeDescriptors() {
        getrlimit(RLIMIT_NOFILE, &old_);
        // dup returns the lowest free number, so all numbers below it are in use. The limit is one
        // above the highest number allowed: with 0 to 4 open, dup gives 5, and a limit of 5 leaves
        // no number for a new file. Descriptors already open go on working.
        const int lowest = ::dup(0);
        ::close(lowest);
        rlimit low = old_;
        // Only the soft limit is lowered. The hard limit stays, which is why the destructor may
        // raise the soft one again without special rights.
        low.rlim_cur = static_cast<rlim_t>(lowest);
        setrlimit(RLIMIT_NOFILE, &low);
    }
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &old_); }

  private:
    rlimit old_{};
};

TEST_F(SettingsFileTest, ATemporaryFileThatCannotBeMadeKeepsTheOldFile) {
    SettingsFile store(path_, false);
    store.SetKey(kGameKey);
    store.SetInt("s", "n", 1);
    const std::string before = readRaw();
    ::testing::internal::CaptureStderr();
    // Load runs while descriptors are still to be had, so that the failure falls on creating the
    // temporary file and not on reading the old one.
    store.Load();
    store.SetInt("s", "n", 2);
    {
        // The inner block gives the limit back before the captured text and the file are read,
        // since both need a descriptor.
        const NoFreeDescriptors none;
        store.Save();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path_ + ": no file can be created there"), std::string::npos) << err;
    EXPECT_EQ(readRaw(), before);
    // The unsaved 2 is gone: once Save has failed the group is over and the value comes from the
    // untouched file.
    EXPECT_EQ(store.GetInt("s", "n", 0), 1);
}

// A read that fails (here: no descriptor left to open the file) is tried again and then taken as
// untrustworthy: that group writes nothing, instead of writing its defaults over the file.
TEST_F(SettingsFileTest, AFailedReadNeverBecomesASaveOfTheDefaults) {
    SettingsFile store(path_, false);
    store.SetKey(kGameKey);
    store.SetInt("Names-Normal", "Pos1", 100);
    const std::string before = readRaw();
    ::testing::internal::CaptureStderr();
    for (int group = 0; group < 2; ++group) {
        {
            const NoFreeDescriptors none;
            store.Load();
        }
        // Descriptors are available again here, yet this Save must still write nothing. The group
        // began with a failed read, so memory lacks Names-Normal, and saving it would erase that
        // entry from the file.
        store.SetInt("s", "n", 2);
        store.Save();
        {
            const NoFreeDescriptors none;
            store.SetInt("s", "n", 3);  // a write outside a group reads first too
        }
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readRaw(), before);
    // Four writes are refused, a Save and a lone setter in each of two rounds, but the reason is
    // printed once.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(path_ + " this time: it cannot be read"), std::string::npos) << err;
    // The next group that can read saves as usual.
    store.SetInt("s", "n", 4);
    EXPECT_EQ(store.GetInt("s", "n", 0), 4);
    EXPECT_EQ(store.GetInt("Names-Normal", "Pos1", 0), 100);
}

TEST_F(SettingsFileTest, ACrashBeforeTheRenameLeavesATemporaryFileTheNextSaveClears) {
    // What runs killed between their write and their rename leave, however often that happened:
    // the player's own files and links of the temporary names go (a link is removed, never
    // followed); anything else, and another user's, stays.
    const fs::path outside = dir_ / "outside";
    std::ofstream(outside) << "keep";
    SettingsFile store(path_, false);
    store.SetKey(kGameKey);
    // A leftover is recognised by ".tmp-" followed by exactly six letters or digits; the names
    // listed here break that form or are ordinary files. The bare ".tmp" is cleared too, so it is
    // taken off this list before the first comparison.
    std::vector<std::string> kept = {"outside",
                                     "zindara.dat",
                                     "zindara.dat.lock",
                                     "zindara.dat.tmp-1234567",
                                     "zindara.dat.tmp-ab.cde",
                                     "zindara.dat.tmp"};
    std::ofstream(path_ + ".tmp-1234567") << "not one of ours: seven letters";
    std::ofstream(path_ + ".tmp-ab.cde") << "not one of ours: a dot";
    if (::geteuid() == 0) {
        // What another user planted in a shared folder to stop every save.
        for (const char* planted : {".tmp-Zz09aB", ".tmp-planted"}) {
            std::ofstream(path_ + planted) << "theirs";
            // This needs root, because other users may not give files away. ".tmp-Zz09aB" has the
            // form of a leftover and is spared for its owner alone, while ".tmp-planted" has seven
            // letters as well.
            ASSERT_EQ(::chown((path_ + planted).c_str(), 65534, 65534), 0);
            kept.push_back(std::string("zindara.dat") + planted);
        }
        fs::create_symlink(outside, path_ + ".tmp-plink0");
        // lchown changes the owner of the link itself; chown would follow it and give away the
        // file "outside".
        ASSERT_EQ(::lchown((path_ + ".tmp-plink0").c_str(), 65534, 65534), 0);
        kept.push_back("zindara.dat.tmp-plink0");
    }
    std::sort(kept.begin(), kept.end());
    for (int round = 0; round < 3; ++round) {
        std::ofstream(path_ + ".tmp-a1B2c3") << "half-written";
        std::ofstream(path_ + ".tmp-Q9q9Q9") << "half-written by another crash";
        fs::create_symlink(outside, path_ + ".tmp-Link00");
        if (round == 0) {
            std::ofstream(path_ + ".tmp") << "what earlier versions left";
        }
        // Each round plants the leftovers anew and saves once, so the store must clear them at
        // every save and not just at its first. The value read back shows that the save itself
        // went through.
        store.SetInt("s", "n", round);
        EXPECT_EQ(store.GetInt("s", "n", -1), round);
        if (round == 0) {
            kept.erase(std::find(kept.begin(), kept.end(), "zindara.dat.tmp"));
        }
        EXPECT_EQ(folderEntries(), kept);
    }
    // The link .tmp-Link00 pointed here in each round. The text is intact, so clearing removed the
    // link and did not write through it.
    std::ifstream in(outside);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
}

TEST_F(SettingsFileTest, NewFilesArePrivateAndAChosenModeIsKept) {
    const fs::path nested = dir_ / "share" / "zindara" / "zindara.dat";
    SettingsFile store(nested.string(), false);
    store.SetInt("s", "n", 1);
    EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Both folders the store had to create are checked, not just the innermost one. The mask with
    // perms::all leaves the nine ordinary permission bits for the comparison.
    for (const fs::path& folder : {nested.parent_path(), nested.parent_path().parent_path()}) {
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
            << folder;
    }
    // The player made it readable for everyone: a save keeps that.
    fs::permissions(nested, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    // Saving puts a new file in the place of the old one, so the chosen mode survives only if it
    // is copied over; a new file on its own would be 0600, as checked above.
    store.SetInt("s", "n", 2);
    EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST_F(SettingsFileTest, WriteFailingHalfwayKeepsTheOldFile) {
    SettingsFile store(path_, false);
    store.SetKey(kGameKey);
    store.SetString("Names-Normal", "Pos1", "ANNE");
    const std::string before = readRaw();
    // The old contents have to fit under the limit of 200 set below, so that it is the new value
    // that goes over it: 300 characters take 900 digits.
    ASSERT_LT(before.size(), 200u);

    // A file size limit makes the write fail part of the way, like a full disk.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error that the store can handle.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ::testing::internal::CaptureStderr();
    store.SetString("Names-Normal", "Pos2", std::string(300, 'X').c_str());
    const std::string err = ::testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(err.find("settings cannot be saved"), std::string::npos);
    EXPECT_EQ(readRaw(), before);
    // The half-written temporary file has been removed again, while the lock file stays for the
    // next save.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"zindara.dat", "zindara.dat.lock"}));
    EXPECT_EQ(store.GetString("Names-Normal", "Pos1", ""), "ANNE");
}

TEST_F(SettingsFileTest, ReplacingKeepsTheLinkAndThePermissions) {
    // A settings file kept elsewhere through a link stays there, private files stay private.
    const fs::path real = dir_ / "elsewhere" / "real.dat";
    fs::create_directories(real.parent_path());
    std::ofstream(real) << "";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(real, path_);
    SettingsFile store(path_, false);
    store.SetKey(kGameKey);
    store.SetInt("s", "n", 4);
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(store.GetInt("s", "n", 0), 4);
    // The lock lies beside the link, under the name the store was given, and not beside the file
    // the link leads to.
    EXPECT_EQ(folderEntries(),
              (std::vector<std::string>{"elsewhere", "zindara.dat", "zindara.dat.lock"}));
    // A single entry means that no temporary file was left in the folder of the real file.
    EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(SettingsFileTest, DamagedFilesReadWithoutCrashing) {
    // The fixed seed produces the same garbage in each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    std::string garbage;
    for (int i = 0; i < 20000; ++i) {
        garbage += static_cast<char>(rng() & 0xFF);
    }
    std::string scrambled;
    {
        SettingsFile store(path_, false);
        store.SetKey(kGameKey);
        store.SetFlag("options", "soundenabled", 0);
        store.SetString("Names-Normal", "Pos1", "ANNE BONNY");
        scrambled = readRaw();
    }
    // Texts with NUL bytes are built with an explicit length; without it the string would end at
    // the first NUL and the case would test much less.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"binary garbage", garbage},
        {"NUL bytes", std::string("\0\0\0[\0]\n=\0=\n\0", 13)},
        {"NUL inside a line", std::string("[s]\nk\0=1\nj=1\0x\n", 15)},
        {"truncated last line", scrambled.substr(0, scrambled.size() - 5)},
        {"truncated header", scrambled.substr(0, 10)},
        {"very long line", std::string(5000, '1') + "=" + std::string(5000, '2') + "\n"},
        {"very long header", std::string("[") + std::string(4000, '7') + "]\n"},
        {"plain text", "Dear diary,\nthe parrot ate my map.\n\n= = =\n[[[\n]]]\n"},
        {"CRLF lines", "[s]\r\nk=1\r\n"},
        {"only brackets", "[\n]\n[]\n][\n"},
    };
    for (const auto& [what, bytes] : cases) {
        writeRaw(bytes);
        SettingsFile store(path_, false);
        store.SetKey(kGameKey);
        const int flag = store.GetFlag("options", "soundenabled", 1);
        // Either answer is accepted, since a damaged file may or may not still hold the entry.
        // What counts is that nothing but 0, 1 or the default comes back.
        EXPECT_TRUE(flag == 0 || flag == 1) << what;
        EXPECT_LE(store.GetString("Names-Normal", "Pos1", "", 512).size(), 512u) << what;
        store.GetInt("Save-Normal", "LEVEL", 1);
        store.Load();
        store.SetInt("Save-Normal", "LEVEL", 3);
        store.Save();
        const std::string raw = readRaw();
        // Whatever was read, the file written from it is well formed again: names that could not
        // be decoded are scrambled as dashes instead of being copied through raw.
        EXPECT_EQ(raw.find_first_not_of("0123456789[]=\n"), std::string::npos) << what;
        EXPECT_EQ(store.GetInt("Save-Normal", "LEVEL", 1), 3) << what;
    }
}

TEST_F(SettingsFileTest, LinesLongerThanTheReadLimitArriveInPieces) {
    // 1499 characters per read: the rest of the line is a line of its own.
    writeRaw("[s]\n" + std::string(1497, 'a') + "=b" + "c=d\n");
    SettingsFile store(path_, false);
    // The 1497 letters and "=b" fill the first 1499 characters exactly, so the cut falls right
    // before "c=d", which is then read as an entry of the same section.
    EXPECT_EQ(store.GetString("s", std::string(1497, 'a').c_str(), nullptr), "b");
    EXPECT_EQ(store.GetString("s", "c", nullptr), "d");
}

// What a path is, for seeing that nothing was replaced: its kind, a link's target, and the
// contents of an ordinary file it leads to.
std::string describe(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return "missing";
    }
    // The inode number exposes a replacement that the contents would hide: a new file renamed into
    // place with the same bytes and mode has another inode.
    std::string d = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino) + " of " +
                    std::to_string(st.st_uid);
    if (S_ISLNK(st.st_mode)) {
        d += " -> " + fs::read_symlink(path).string();
    }
    struct stat to {};
    // stat follows a link while lstat above does not. The check for an ordinary file comes before
    // opening, because reading a pipe could block and an endless device would never reach its end.
    if (::stat(path.c_str(), &to) == 0 && S_ISREG(to.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        d += " holding '" + ss.str() + "' as " + std::to_string(to.st_mode);
    }
    return d;
}

// Files of another user can be made only where a chown is permitted (root, outside a user
// namespace that forbids it).
bool canGiveAway(const fs::path& dir) {
    const fs::path probe = dir / "probe";
    std::ofstream(probe) << "";
    // Tries the real operation instead of asking for the user id, because root in a restricted
    // namespace may be refused.
    const bool can = ::chown(probe.c_str(), 65534, 65534) == 0;
    fs::remove(probe);
    return can;
}

// A file of settings that are not the defaults: reading it would show.
void plantSettings(const fs::path& path) {
    SettingsFile store(path.string(), false);
    store.SetKey(kGameKey);
    store.Load();
    store.SetFlag("options", "soundenabled", 0);
    store.SetInt("Save-Countdown", "LEVEL", 9);
    store.Save();
    // The tests that plant a file compare or count the folder's entries, so the lock file made by
    // this helper's own save must not remain.
    fs::remove(path.string() + SettingsFile::kLockSuffix);
}

// A character device of the same kind as the real one: as root a fault would replace the
// node in the test's folder, not the machine's own. Others cannot make nodes nor replace
// the machine's, so they link to that.
fs::path deviceLike(const fs::path& dir, const char* name, unsigned minor) {
    if (::geteuid() == 0) {
        const fs::path node = dir / name;
        // Being root is not enough everywhere, so a refused mknod falls through to the machine's
        // own device below.
        if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
            return node;
        }
    }
    return fs::path("/dev") / name;
}

TEST_F(SettingsFileTest, HostileFilesReadAsDefaultsAreNeverReplacedAndAreReportedOnce) {
    struct Case {
        const char* what;
        bool needsRoot;  // nodes and files of another user can be made only by root
        std::function<void(const fs::path& path, const fs::path& dir)> plant;
    };
    // A constexpr constant used by value needs no capture, so the lambdas below can name it with
    // empty brackets.
    constexpr uid_t kOther = 65534;
    const std::vector<Case> cases = {
        {"named pipe", false,
         [](const fs::path& p, const fs::path&) { ::mkfifo(p.c_str(), 0600); }},
        {"link to an endless device", false,
         [](const fs::path& p, const fs::path& d) {
             fs::create_symlink(deviceLike(d, "zero", 5), p);
         }},
        {"link to a device that takes anything", false,
         [](const fs::path& p, const fs::path& d) {
             fs::create_symlink(deviceLike(d, "null", 3), p);
         }},
        {"character device itself", true,
         [](const fs::path& p, const fs::path&) {
             ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5));
         }},
        {"folder", false,
         [](const fs::path& p, const fs::path&) {
             fs::create_directory(p);
             std::ofstream(p / "inside") << "x";
         }},
        {"socket", false,
         [](const fs::path& p, const fs::path&) {
             // Binding creates the socket's file, which stays after the descriptor is closed; the
             // store then meets a socket with nobody behind it.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
             ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             ::close(fd);
         }},
        {"dangling link", false,
         [](const fs::path& p, const fs::path& d) { fs::create_symlink(d / "nowhere", p); }},
        {"link to a folder", false,
         [](const fs::path& p, const fs::path& d) {
             fs::create_directory(d / "sub");
             fs::create_symlink(d / "sub", p);
         }},
        {"link of another user to a file of mine", true,
         [](const fs::path& p, const fs::path& d) {
             std::ofstream(d / "bashrc") << "mine";
             fs::create_symlink(d / "bashrc", p);
             ::lchown(p.c_str(), kOther, kOther);
         }},
        {"ordinary file of another user, open to everyone", true,
         [](const fs::path& p, const fs::path&) {
             // The planted values are not the defaults and the mode lets everyone read and write,
             // so the owner is the one reason left for refusing the file.
             plantSettings(p);
             ::chown(p.c_str(), kOther, kOther);
             ::chmod(p.c_str(), 0666);
         }},
        {"my link to another user's file", true,
         [](const fs::path& p, const fs::path& d) {
             std::ofstream(d / "theirs") << "theirs";
             ::chown((d / "theirs").c_str(), kOther, kOther);
             fs::create_symlink(d / "theirs", p);
         }},
    };
    // A read that blocks on a pipe or spins on a device ends the test here instead of never.
    ::alarm(60);
    for (const Case& c : cases) {
        if (c.needsRoot && !canGiveAway(dir_)) {
            std::printf("skipped where files cannot be given away: %s\n", c.what);
            continue;
        }
        const fs::path dir = dir_ / "case";
        fs::create_directory(dir);
        const fs::path path = dir / "zindara.dat";
        c.plant(path, dir);
        const std::string before = describe(path);
        // Guards against a plant that silently failed, which would leave the case testing a
        // missing file. A dangling link passes, as describe looks at the link itself.
        ASSERT_NE(before, "missing") << c.what;
        std::vector<std::string> entries;
        for (const auto& e : fs::directory_iterator(dir)) {
            entries.push_back(e.path().filename().string());
        }

        ::testing::internal::CaptureStderr();
        {
            SettingsFile store(path.string(), false);
            store.SetKey(kGameKey);
            // The default is 1 and the planted settings say 0, so 1 shows that the other user's
            // file was not believed.
            EXPECT_EQ(store.GetFlag("options", "soundenabled", 1), 1) << c.what;
            store.SetFlag("options", "soundenabled", 0);
            store.Load();
            store.SetInt("Save-Countdown", "LEVEL", 4);
            store.Save();
            // Nothing is saved, and the game goes on with the defaults.
            EXPECT_EQ(store.GetFlag("options", "soundenabled", 1), 1) << c.what;
            EXPECT_EQ(store.GetInt("Save-Countdown", "LEVEL", 1), 1) << c.what;
        }
        const std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(describe(path), before) << c.what;
        std::vector<std::string> after;
        for (const auto& e : fs::directory_iterator(dir)) {
            after.push_back(e.path().filename().string());
        }
        std::sort(entries.begin(), entries.end());
        std::sort(after.begin(), after.end());
        // The folder holds the same names as before: for a path it refuses, the store leaves
        // neither a lock file nor a temporary one.
        EXPECT_EQ(after, entries) << c.what;
        // One line feed for a lone setter and a whole group, so the reason is not repeated at each
        // attempt.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        EXPECT_NE(err.find(path.string() + ": it is a"), std::string::npos)
            << c.what << ": " << err;
        fs::remove_all(dir);
    }
    ::alarm(0);
}

// A file the player made read-only is the player's to keep as it is: read, never replaced, and
// said once. Root could write it, but the owner's write bit is what counts.
TEST_F(SettingsFileTest, AReadOnlyFileIsReadAndKeptAsItIs) {
    struct Case {
        const char* what;
        fs::perms mode;
        bool throughLink;
    };
    const std::vector<Case> cases = {
        {"read-only for everyone",
         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, false},
        {"read-only and private", fs::perms::owner_read, false},
        {"no owner write, group write", fs::perms::owner_read | fs::perms::group_write, false},
        {"my link to my read-only file", fs::perms::owner_read, true},
    };
    for (const Case& c : cases) {
        const fs::path dir = dir_ / "case";
        fs::create_directory(dir);
        const fs::path path = dir / "zindara.dat";
        const fs::path file = c.throughLink ? dir / "real.dat" : path;
        // Planted first and made read-only afterwards, since the planting goes through the store,
        // which would refuse to write a read-only file.
        plantSettings(file);
        fs::permissions(file, c.mode);
        if (c.throughLink) {
            fs::create_symlink(file, path);
        }
        const std::string before = describe(path);
        const std::string fileBefore = describe(file);

        ::testing::internal::CaptureStderr();
        {
            SettingsFile store(path.string(), false);
            store.SetKey(kGameKey);
            // The planted 0 comes back and not the default 1. This sets a read-only file apart
            // from the refused ones above, whose contents are ignored.
            EXPECT_EQ(store.GetFlag("options", "soundenabled", 1), 0) << c.what;
            store.SetFlag("options", "soundenabled", 1);
            store.Load();
            EXPECT_EQ(store.GetInt("Save-Countdown", "LEVEL", 1), 9) << c.what;
            store.SetInt("Save-Countdown", "LEVEL", 4);
            store.Save();
            // The 4 set in the group is dropped with the refused save, and the next read finds the
            // planted 9 again.
            EXPECT_EQ(store.GetInt("Save-Countdown", "LEVEL", 1), 9) << c.what;
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(describe(path), before) << c.what;
        EXPECT_EQ(describe(file), fileBefore) << c.what;
        // One entry for the file itself, or two with the link to it: no lock or temporary file was
        // added.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
                  c.throughLink ? 2 : 1)
            << c.what;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        EXPECT_NE(err.find(path.string() + ": it is read-only"), std::string::npos)
            << c.what << ": " << err;
        fs::remove_all(dir);
    }
}

// A lock held too long (a game stopped or hung in its group) costs one bounded wait: the group
// then saves without it and says so once, and later groups do not wait again until it is free.
TEST_F(SettingsFileTest, ALockHeldTooLongCostsOneBoundedWait) {
    SettingsFile store(path_, false);
    store.SetKey(kGameKey);
    // This first save also creates the lock file, which the open below relies on, as it does not
    // ask for the file to be created.
    store.SetInt("s", "n", 1);
    const std::string lockName = path_ + SettingsFile::kLockSuffix;
    const int holder = ::open(lockName.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // An flock belongs to the open file and not to the process, so this second descriptor shuts
    // the store out just as another program would.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    using Clock = std::chrono::steady_clock;
    // Times one whole group, because the wait for the lock may fall anywhere between Load and
    // Save.
    const auto group = [&](int value) {
        const auto start = Clock::now();
        store.Load();
        store.SetInt("s", "n", value);
        store.Save();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    ::testing::internal::CaptureStderr();
    const auto first = group(2);
    const auto second = group(3);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_GE(first, SettingsFile::kLockWaitMs);
    // Less than half the wait means the second group tried the lock without waiting. The 3 read
    // back below shows that it saved all the same.
    EXPECT_LT(second, SettingsFile::kLockWaitMs / 2);
    EXPECT_EQ(store.GetInt("s", "n", 0), 3);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(lockName + " cannot be used: another program has held it"),
              std::string::npos)
        << err;

    // Free again: the next group takes it, and holds it until its save.
    ::close(holder);
    store.Load();
    const int other = ::open(lockName.c_str(), O_RDONLY | O_CLOEXEC);
    // The attempt through a separate descriptor must fail, which proves that the store took the
    // lock again in Load; after Save the same attempt succeeds.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    store.Save();
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

// Whatever stands at the lock's name and is not an ordinary file of the player's is not used
// and left as it is; saving goes on without the lock, said once.
TEST_F(SettingsFileTest, ALockNameThatIsNotTheStoresIsLeftAloneAndSavingGoesOn) {
    struct Case {
        const char* what;
        bool needsRoot;
        std::function<void(const fs::path& lock, const fs::path& dir)> plant;
    };
    const std::vector<Case> cases = {
        {"a link to a file of mine", false,
         [](const fs::path& lock, const fs::path& dir) {
             std::ofstream(dir / "mine") << "mine";
             fs::create_symlink(dir / "mine", lock);
         }},
        {"a dangling link", false,
         [](const fs::path& lock, const fs::path& dir) {
             fs::create_symlink(dir / "nowhere", lock);
         }},
        {"a folder", false,
         [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
        {"a named pipe", false,
         [](const fs::path& lock, const fs::path&) { ::mkfifo(lock.c_str(), 0666); }},
        {"a file of another user", true,
         [](const fs::path& lock, const fs::path&) {
             std::ofstream(lock) << "";
             ::chown(lock.c_str(), 65534, 65534);
             ::chmod(lock.c_str(), 0666);
         }},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !canGiveAway(dir_)) {
            std::printf("skipped where files cannot be given away: %s\n", c.what);
            continue;
        }
        const fs::path dir = dir_ / "case";
        fs::create_directory(dir);
        const fs::path path = dir / "zindara.dat";
        const fs::path lock = path.string() + SettingsFile::kLockSuffix;
        c.plant(lock, dir);
        const std::string before = describe(lock);
        ::testing::internal::CaptureStderr();
        {
            SettingsFile store(path.string(), false);
            store.SetKey(kGameKey);
            store.Load();
            store.SetInt("s", "n", 5);
            store.Save();
            // A lone setter after the group is a second write without the lock. Both values must
            // arrive, and still with one message in all.
            store.SetInt("s", "m", 6);
            EXPECT_EQ(store.GetInt("s", "n", 0), 5) << c.what;
            EXPECT_EQ(store.GetInt("s", "m", 0), 6) << c.what;
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        // The description covers a link's target and the text of the file it leads to, so writing
        // through the link to "mine" would show as well.
        EXPECT_EQ(describe(lock), before) << c.what;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << ": " << err;
        EXPECT_NE(err.find(lock.string() + " cannot be used"), std::string::npos)
            << c.what << ": " << err;
        fs::remove_all(dir);
    }
}

// The cap on reading: a file far longer than the game's own loads its first mebibyte of whole
// lines, and a save writes back no more than that.
TEST_F(SettingsFileTest, AHugeFileIsReadUpToTheLimit) {
    std::string head = "[s]\n";
    int entries = 0;
    // Twice the limit, so that the cut falls among real entries and more of them follow it.
    while (head.size() < 2 * SettingsFile::kReadLimit) {
        head += "key" + std::to_string(entries++) + "=value\n";
    }
    writeRaw(head);
    // The rest of a 100 MB file, without taking 100 MB of disk.
    ASSERT_EQ(::truncate(path_.c_str(), 100 << 20), 0);

    // The whole lines within the limit: the last of them is the last entry read.
    const std::string within = head.substr(0, SettingsFile::kReadLimit);
    // The inner search finds the line feed ending the last whole line, the outer one the line feed
    // before it, and the line starts one further on. In "a=1\nb=2\nke" these are 7 and 3, so the
    // line starts at 4 with "b=2".
    const std::size_t lastLine = within.rfind('\n', within.rfind('\n') - 1) + 1;
    const std::string lastKey = within.substr(lastLine, within.find('=', lastLine) - lastLine);
    const int lastRead = std::stoi(lastKey.substr(3));

    SettingsFile store(path_, false);
    store.Load();
    EXPECT_EQ(store.GetString("s", "key0", nullptr), "value");
    EXPECT_EQ(store.GetString("s", lastKey.c_str(), nullptr), "value");
    // This entry crosses the limit or lies behind it, so it must be missing altogether and not
    // appear with a shortened name or value.
    const std::string next = "key" + std::to_string(lastRead + 1);
    EXPECT_EQ(store.GetString("s", next.c_str(), "absent"), "absent");
    store.Save();
    const std::string raw = readRaw();
    // What is saved is the whole lines read plus the blank line that ends a section, hence the
    // small allowance upwards. Downwards at most one cut line is missing; near the limit a line
    // such as "key70000=value" takes 15 characters with its line feed, which is within the 20.
    EXPECT_LE(raw.size(), SettingsFile::kReadLimit + 2);
    EXPECT_GE(raw.size(), SettingsFile::kReadLimit - 20);
    EXPECT_EQ(raw.substr(raw.size() - 2), "\n\n");
}

}  // namespace
}  // namespace zindara
