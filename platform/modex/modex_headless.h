// The headless backend: no window, and a virtual clock that starts at 0 and moves only when
// the program waits for a retrace, so runs are deterministic and as fast as the machine.
#pragma once

#include "modex_state.h"

namespace modex {

class HeadlessBackend final : public Backend {
  public:
    double now() const override { return static_cast<double>(retrace_) * kRetracePeriod; }
    std::int64_t nextRetrace() const override { return retrace_ + 1; }
    void waitRetrace(std::int64_t k, const Page &, const Dac &) override { retrace_ = k; }

  private:
    std::int64_t retrace_ = 0;
};

} // namespace modex
