// Waiting for the display's retrace on a host whose waits end late, as a
// real clock's do: the wait still ends at the first frame start.
#include <gtest/gtest.h>

#include "host/memory_files.h"
#include "presentation/font.h"
#include "presentation/pc.h"
#include "presentation/screen.h"

namespace tmz {
namespace {

class LateHost final : public Host {
 public:
  explicit LateHost(MachineTime lateness) : lateness_(lateness) {}
  MachineTime now() override { return now_; }
  void waitUntil(MachineTime deadline, std::vector<KeyPress>&) override { now_ = std::max(now_, deadline + lateness_); }
  void takeKeys(std::vector<KeyPress>&) override {}
  void attachPicture(const Picture&) override {}
  Hundredths startTimeOfDay() override { return 0; }
  void setSpeaker(MachineTime, std::uint32_t) override {}
  Files& files() override { return files_; }
  void writeErrorLine(std::string_view) override {}

  MachineTime now_ = 1000;

 private:
  MachineTime lateness_;
  MemoryFiles files_;
};

TEST(Retrace, WaitEndsInTheNextFrameHoweverLateTheHostWakes) {
  for (MachineTime lateness : {MachineTime{0}, kRetraceCycles, MachineTime{3000}}) {
    LateHost host(lateness);
    Font font;
    Pc pc(host, font);
    waitForRetrace(pc);
    EXPECT_EQ(frameAt(host.now()), 1u) << "waking " << lateness << " cycles late";
    waitWhileRetrace(pc);
    waitForRetrace(pc);
    EXPECT_EQ(frameAt(host.now()), 2u) << "waking " << lateness << " cycles late";
  }
}

}  // namespace
}  // namespace tmz
