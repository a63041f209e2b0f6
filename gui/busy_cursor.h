#pragma once

namespace orvane::gui {

// The busy pointer for as long as the object lives (nested uses stack).
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace orvane::gui
