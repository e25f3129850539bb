// Helpers of the DirectSound and wave-out tests: PCM formats by rate, channels and bits, and a fixture that makes
// a device at the normal level for each test and releases what the test kept, then the device.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/dsound.h"

namespace dsound_test {

inline plat::WAVEFORMATEX Pcm(plat::DWORD rate, plat::WORD channels, plat::WORD bits) {
  const auto align = static_cast<plat::WORD>(channels * bits / 8);
  return {plat::WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

class DirectSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(plat::DirectSoundCreate(nullptr, &ds_, nullptr), plat::DS_OK);
    ASSERT_EQ(ds_->SetCooperativeLevel(nullptr, plat::DSSCL_NORMAL), plat::DS_OK);
  }
  void TearDown() override {
    for (plat::IUnknown* object : owned_) object->Release();
    owned_.clear();
    if (ds_ != nullptr) ds_->Release();
    ds_ = nullptr;
  }

  // Released at the end of the test, before the device.
  template <typename T>
  T* Keep(T* object) {
    owned_.push_back(object);
    return object;
  }

  plat::IDirectSound* ds_ = nullptr;
  std::vector<plat::IUnknown*> owned_;
};

}  // namespace dsound_test
