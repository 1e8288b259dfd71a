// Fuzz target: the judge-side input validator against our validator, which it wraps. The input is
// a test in the judge's form (any bytes); the exported program, compiled alone as a judge compiles it
// (its path in HAUL_JUDGE_VALIDATOR, set by scripts/fuzz.sh), runs on it as a child, and our
// validator runs in process on the same bytes with every LF written as CR LF. The judge's 42
// must stand for our 0 and 43 for our 3, with our verdict line as the judge's form of a test
// words it (judge_form.h); no signal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/judge_side/judge_form.h"
#include "fuzz/in_process.h"

// Our validator's main, compiled into this target under this name.
int haulValidatorMain();

namespace {

constexpr int kJudgeAccepts = 42;
constexpr int kJudgeRejects = 43;
constexpr int kOurValid = 0;
constexpr int kOurInvalid = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string entry = fuzz::programFromEnvironment("HAUL_JUDGE_VALIDATOR");
    const std::string_view judgeForm(reinterpret_cast<const char*>(data), size);
    const fuzz::Run ours = fuzz::runWithInput(fuzz::withCarriageReturns(judgeForm),
                                              fuzz::Source::File, haulValidatorMain);
    const fuzz::ChildRun judge = fuzz::runChild({entry}, judgeForm);
    const int expected = ours.exitCode == kOurValid     ? kJudgeAccepts
                         : ours.exitCode == kOurInvalid ? kJudgeRejects
                                                        : -1;
    const bool holdsCr = judgeForm.find('\r') != std::string_view::npos;
    const std::string ourLine = judge_side::inJudgeForm(ours.output, holdsCr);
    if (judge.signalled || judge.run.exitCode != expected || judge.run.output != ourLine) {
        fuzz::fail("judge-side validator on " + fuzz::shown(judgeForm) + ": exit " +
                   std::to_string(judge.run.exitCode) + ", output " +
                   fuzz::shown(judge.run.output) + "; ours: exit " + std::to_string(ours.exitCode) +
                   ", output " + fuzz::shown(ourLine));
    }
    return 0;
}
