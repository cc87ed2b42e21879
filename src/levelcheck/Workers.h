// Parallel runs for the level checker and solver. The engine keeps process-wide
// state (behaviour instances, mode flags, the clock), so two levels cannot play in
// one process at once: the work goes to forked worker processes, each a copy of
// the parent with the content already loaded, which take tasks one at a time over
// a pipe and send back one result each.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace snip::check {

/// Runs task(i) for every i in [0, count) and returns the results in task order.
/// jobs <= 1 runs them here, one after another. A worker that dies leaves
/// `crashed` as the result of the task it held.
std::vector<std::string> RunParallel(int count, int jobs, const std::function<std::string(int)>& task,
                                     const std::string& crashed = "");

}  // namespace snip::check
