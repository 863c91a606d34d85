#pragma once
// Makes one of the next non-throwing allocations fail, the way an exhausted
// heap answers new (std::nothrow).

// The n-th non-throwing allocation from now (1 the next one) answers null; 0 cancels.
void FailNothrowNew(int n);
