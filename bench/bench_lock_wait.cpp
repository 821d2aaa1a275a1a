// The wait of a commit for an output folder that another holder keeps locked: the time from the holder's
// release of the folder to the commit's first rename, the folder taken, in milliseconds. The holder (a
// thread here, on a descriptor of its own, as another process would) lets the folder go a given number of
// milliseconds into the wait: 20, as another run's commit would, or 300, as a `flock` command would.
//
// The processor that hundreds of waiting runs spend, and how many give up on a folder that many runs write
// at once on a loaded machine, are measured with the built program by tools/lock_wait_measure.py.
#include "lummsh/editing/editing.h"

#include "console_silence.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

void BM_LockTakenAfterRelease(benchmark::State &state) {
  char pattern[] = "/tmp/lum_bench_lock_XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string folder = pattern, target = folder + "/a.dat";
  const auto held = std::chrono::milliseconds(state.range(0));
  for (auto _ : state) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) {
      state.SkipWithError("the folder cannot be locked");
      break;
    }
    Clock::time_point released, taken;
    std::thread holder;
    LumOutputGroup group;
    std::ofstream(group.stage(target)) << "new";
    group.onCommitStepForTest([&](LumOutputGroup::CommitStep step, const std::string &) {
      if (step == LumOutputGroup::CommitStep::WaitingForLock) {
        holder = std::thread([&] {
          std::this_thread::sleep_for(held);
          released = Clock::now();
          close(fd);
        });
      } else if (taken == Clock::time_point()) {
        taken = Clock::now();
      }
    });
    bool committed = false;
    quietly([&] { committed = group.commit(); });
    if (holder.joinable()) holder.join();
    if (!committed) {
      state.SkipWithError("the commit gave up");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(taken - released).count());
  }
  unlink(target.c_str());
  rmdir(folder.c_str());
}
BENCHMARK(BM_LockTakenAfterRelease)
    ->Arg(20)
    ->Arg(300)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
