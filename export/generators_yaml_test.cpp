// The generator description: each kind of plan line becomes its rule (a hand-written test its
// LF bytes, a seeded mode "{seed}" before the plan's seed), the samples and the other tests in
// their groups under their ids, and a plan line without a rule stops the export.
#include "export/generators_yaml.h"

#include <gtest/gtest.h>

#include "export/export_error.h"

namespace haul_export {
namespace {

OriginalTest test(const std::string& id, const std::string& planLine,
                  const std::string& input = "5 10 5\r\n") {
    return OriginalTest{id, input, "0 2\n", planLine};
}

TEST(GeneratorsYaml, EveryTestHasTheRuleOfItsPlanLine) {
    const std::vector<OriginalTest> tests = {
        test("001", "manual sample1.in", "110 20 2\r\n"),
        test("002", "manual  sample2.in", "52 37 3\r\n"),
        test("003", "gen fixed 5 10 5"),
        test("004", "gen random above12 1 1000 3"),
        test("005", "gen residue above12 50 1 90000 100000 7"),
        test("006", "manual edge.in", "1 2 1\r\n"),
    };
    EXPECT_EQ(generatorsYaml(tests, 2, "/submissions/accepted/haul_scan.cpp"),
              "solution: /submissions/accepted/haul_scan.cpp\n"
              "data:\n"
              "  sample:\n"
              "    data:\n"
              "      \"001\":\n"
              "        in: \"110 20 2\\n\"\n"
              "      \"002\":\n"
              "        in: \"52 37 3\\n\"\n"
              "  secret:\n"
              "    data:\n"
              "      \"003\":\n"
              "        generate: haul_generator fixed 5 10 5\n"
              "      \"004\":\n"
              "        generate: haul_generator random above12 1 1000 {seed} 3\n"
              "      \"005\":\n"
              "        generate: haul_generator residue above12 50 1 90000 100000 {seed} 7\n"
              "      \"006\":\n"
              "        in: \"1 2 1\\n\"\n");
}

TEST(GeneratorsYaml, APlanLineWithoutARuleIsRefused) {
    const struct {
        const char* line;
    } rows[] = {
        {"gen fixed 5 10"},
        {"gen random above12 1 1000"},
        {"gen shuffle 3"},
        {"manual"},
        {"copy sample1.in"},
    };
    for (const auto& row : rows) {
        try {
            generatorsYaml({test("001", "manual sample1.in"), test("007", row.line)}, 1, "/s.cpp");
            ADD_FAILURE() << row.line << " was given a rule";
        } catch (const ExportError& error) {
            EXPECT_EQ(error.what(), "test 007: the plan line \"" + std::string(row.line) +
                                        "\" is neither \"manual FILE\" nor \"gen\" and a mode of "
                                        "the generator, so the generator description cannot "
                                        "make it");
        }
    }
}

}  // namespace
}  // namespace haul_export
