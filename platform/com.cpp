// COM's per-thread join count and its one-entry class table.
#include "platform/com.h"

#include "platform/dshow.h"
#include "platform/dshow_internal.h"

namespace plat {
namespace {

// Counted per thread, so a join on one thread does not let another create objects.
thread_local int tJoined = 0;

}  // namespace

HRESULT CoInitialize(LPVOID reserved) {
  if (reserved != nullptr) return E_INVALIDARG;
  return tJoined++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  // Stopping at zero keeps a surplus call from cancelling a later join.
  if (tJoined > 0) --tJoined;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (tJoined == 0) return CO_E_NOTINITIALIZED;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  // Other context bits may be set too: 0x5 passes because its in-process bit is set.
  if ((context & CLSCTX_INPROC_SERVER) == 0 || !(clsid == CLSID_FilterGraph)) return REGDB_E_CLASSNOTREG;
  return dshow::CreateFilterGraph(iid, out);
}

}  // namespace plat
