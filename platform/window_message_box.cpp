// MessageBoxA: a line on stderr always, a record for the tests, and a dialog when the backend has a screen.
//
// The dialog is modal for the user only: no game message is dispatched while it is up, since nothing here pumps
// the queue.
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/detail/backend_driver.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace plat {
namespace {

struct Records {
  std::mutex mutex;
  std::vector<headless::MessageBoxRecord> boxes;
};

Records& TheRecords() {
  static Records r;
  return r;
}

}  // namespace

int MessageBoxA(HWND /*owner*/, LPCSTR text, LPCSTR caption, UINT type) {
  const char* t = text ? text : "";
  const char* c = caption ? caption : "";
  std::fprintf(stderr, "%s: %s\n", c, t);
  {
    auto& r = TheRecords();
    std::lock_guard lock(r.mutex);
    r.boxes.push_back({c, t, type});
  }
  // The backend shows it only while it has a window on the screen.
  if (detail::BackendDriver* d = detail::ActiveDriver()) d->ShowDialog(c, t);
  return IDOK;
}

namespace detail {
void ResetMessageBoxes() { headless::ClearMessageBoxes(); }
}  // namespace detail

namespace headless {

std::vector<MessageBoxRecord> MessageBoxes() {
  auto& r = TheRecords();
  std::lock_guard lock(r.mutex);
  return r.boxes;
}

void ClearMessageBoxes() {
  auto& r = TheRecords();
  std::lock_guard lock(r.mutex);
  r.boxes.clear();
}

}  // namespace headless
}  // namespace plat
