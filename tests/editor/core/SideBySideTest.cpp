// Jobs run side by side: each exactly once, and a job's error reaches the caller.
#include "editor/core/SideBySide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

TEST(SideBySideTest, EveryJobRunsOnceWhateverTheirNumber)
{
    for (size_t count : {size_t(0), size_t(1), size_t(3), size_t(1000)}) {
        // The counters are atomic because jobs may run on several threads at once; increments of a
        // plain int could be lost.
        std::vector<std::atomic<int>> runs(count);
        RunSideBySide(count, [&](size_t i) { ++runs[i]; });
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(runs[i].load(), 1) << "job " << i << " of " << count;
    }
}

TEST(SideBySideTest, AFailedJobIsRaisedOnceTheOthersHaveRun)
{
    std::atomic<int> ran{0};
    EXPECT_THROW(RunSideBySide(50,
                               [&](size_t i) {
                                   ++ran;
                                   if (i == 7)
                                       throw std::runtime_error("job 7");
                               }),
                 std::runtime_error);
    // Job 7 adds itself to the count before it throws, so 50 shows that neither it nor the jobs
    // after it were dropped.
    EXPECT_EQ(ran.load(), 50);
}
