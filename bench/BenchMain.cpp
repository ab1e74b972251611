// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark program's entry: runs every registered benchmark with the usual options and then
// prints, for each case measured against a peer library, our time per operation over theirs.
//
// A pair is two benchmarks named "CASE/ours" and "CASE/PEER"; with repetitions the median is used.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Prints the normal console report while collecting one time for each case and library, then
// prints a table of our times against the others. ReportRuns is called during the run and fills
// the maps; printRatios only reads them, so it has to come after all benchmarks have finished.
// Results are grouped by the name before its last slash, and a case without an "ours" entry gives
// no rows.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal, so that piped output stays plain text.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Mean, deviation and other aggregates would overwrite the time with a different
            // statistic.
            if (run.run_type == Run::RT_Aggregate && !median) {
                continue;
            }
            std::string name = run.run_name.str();
            // The last slash is the split, so "Sort/1024/ours" gives the case "Sort/1024" and the
            // entry "ours".
            const auto slash = name.rfind('/');
            if (slash == std::string::npos) {
                continue;
            }
            Entry& e = cases_[name.substr(0, slash)][name.substr(slash + 1)];
            // Single runs replace one another until a median arrives; after that only another
            // median can change the entry.
            if (median || !e.median) {
                e.seconds = run.GetAdjustedCPUTime();
                e.median = median;
            }
            // insert leaves an existing key alone, so a case keeps the index of its first
            // appearance however many runs follow.
            order_.insert({name.substr(0, slash), order_.size()});
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        // The map is ordered by name, so its pairs are turned round to sort by index and list the
        // cases in the order they ran.
        std::vector<std::pair<std::size_t, std::string>> sorted;
        for (const auto& [name, index] : order_) {
            sorted.push_back({index, name});
        }
        std::sort(sorted.begin(), sorted.end());
        bool header = false;
        for (const auto& [index, name] : sorted) {
            const auto& peers = cases_.at(name);
            const auto ours = peers.find("ours");
            if (ours == peers.end()) {
                continue;
            }
            for (const auto& [peer, entry] : peers) {
                // Skipping a zero time also keeps the division below defined.
                if (peer == "ours" || entry.seconds <= 0) {
                    continue;
                }
                if (!header) {
                    std::printf("\n%-44s %-22s %12s %12s %8s\n", "case", "peer", "ours", "theirs",
                                "ratio");
                    header = true;
                }
                // Ours at 50 against 100 gives 0.500; a ratio above 1 is marked as slower.
                const double ratio = ours->second.seconds / entry.seconds;
                std::printf("%-44s %-22s %12.1f %12.1f %8.3f%s\n", name.c_str(), peer.c_str(),
                            ours->second.seconds, entry.seconds, ratio,
                            ratio <= 1.0 ? "" : "  (slower)");
            }
        }
        if (header) {
            std::printf("(time per operation in the benchmarks' unit; ratio = ours / theirs)\n");
        }
    }

  private:
    struct Entry {
        // Despite the name, this is CPU time per iteration in the benchmark's own unit, so both
        // sides of a pair need the same unit.
        double seconds = 0;
        bool median = false;
    };
    std::map<std::string, std::map<std::string, Entry>> cases_;
    std::map<std::string, std::size_t> order_;
};

}  // namespace

int main(int argc, char** argv) {
    // Initialize removes the options it knows from argv, so what remains besides the program name
    // is unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
