// The model's share of IT steps on a generated map: the same summary on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Lib/app/Report.h"
#include "fixtures/StrategyStepScenario.h"

namespace {

struct StepRun {
    std::string summary;
    std::vector<std::string> fired;
};

StepRun HundredSteps(const bool randomMovers, StrategyStepScenario::MoveFinder find = nullptr)
{
    StepRun run;
    EXPECT_TRUE(StrategyStepScenario::Build({.places = 200, .randomMovers = randomMovers}));
    for (int i = 0; i < 100; ++i)
        StrategyStepScenario::Step(&run.fired, find);
    run.summary = StrategyStepScenario::Summary();
    // Most enemies have left the place they started on.
    int stayed = 0;
    for (int place = 0; place < 200; place += 8)
        stayed += run.summary.find("E" + std::to_string(place) + " at P" + std::to_string(place) + " ") !=
                  std::string::npos;
    EXPECT_LT(stayed, 5);
    StrategyStepScenario::Clear();
    return run;
}

TEST(SLGITStepTest, HundredStepsGiveTheSameSummaryOnEveryRun)
{
    InitLog();
    const StepRun first = HundredSteps(true);
    const StepRun second = HundredSteps(true);
    EXPECT_EQ(first.summary, second.summary);
    EXPECT_EQ(first.fired, second.fired);
    // Every mission-count event fires once, at its step.
    EXPECT_EQ(std::count(first.fired.begin(), first.fired.end(), "ev1"), 1);
    EXPECT_EQ(std::count(first.fired.begin(), first.fired.end(), "ev99"), 1);
    EXPECT_NE(first.summary.find("IT 100/100"), std::string::npos);
    EXPECT_EQ(first.summary.find("routine 99"), std::string::npos) << "random movers keep routine 0";
    // The breadth-first reference of the benchmark finds the same moves.
    EXPECT_EQ(HundredSteps(false, StrategyStepScenario::BreadthFirstMove).summary, HundredSteps(false).summary);
    EndLog();
}

}  // namespace
