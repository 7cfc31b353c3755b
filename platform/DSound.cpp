/*
 * Owns the one sound device through static pointers that every BaseDSound object shares.
 * CreateDevice makes the device, sets priority cooperation with the window, creates the primary
 * buffer and sets it to 44,100 Hz 16-bit stereo, then starts a one-second silent buffer looping.
 * If any step fails, whatever was made is torn down again, so the device pointer is null
 * afterwards. The other sound classes use CreateSoundBuffer, FillSilence and SetVolume once the
 * device exists.
 */
#include "platform/DSound.h"

#include <cmath>
#include <cstring>
#include <new>

#include "host/os/dialog.h"
#include "host/os/text.h"
#include "platform/AppLog.h"

using host::snd::Buffer;
using host::snd::WaveFormat;

std::unique_ptr<host::snd::Device> BaseDSound::m_pDSound;
std::unique_ptr<Buffer> BaseDSound::m_pPrimary;
std::unique_ptr<Buffer> BaseDSound::m_pSilent;

host::snd::Device* GetDSound() { return BaseDSound::m_pDSound.get(); }

WaveFormat BaseDSound::PrimaryFormat() {
  // Block size 4 = 2 channels x 16 bits / 8; bytes per second 176,400 = 44,100 x 4, which also
  // makes the silent buffer exactly one second long.
  return WaveFormat{host::snd::kFormatPcm, 2, 44100, 176400, 4, 16, 0};
}

BaseDSound* BaseDSound::Create(const void* window) {
  auto* device = new (std::nothrow) BaseDSound();
  // Init's result is not passed on: the object is returned even when the device failed, and later
  // calls then see a null m_pDSound.
  if (device) device->Init(window);
  return device;
}

int BaseDSound::Init(const void* window) { return CreateDevice(window) < 0 ? -1 : 0; }

static void DeviceBox(const void* window, const char* text) {
  host::dialog::show(window, text, SJ("DirectSound初期化エラー"), host::dialog::Buttons::Ok,
                     host::dialog::Icon::Error);
}

int BaseDSound::CreateDevice(const void* window) {
  // An existing device is left as it is, so a second object's Init creates no new one.
  if (m_pDSound) return 1;
  if (host::snd::Device::create(&m_pDSound) != host::snd::kOk) {
    DeviceBox(window, SJ("インターフェイス作成に失敗"));
    return -1;
  }
  if (m_pDSound->set_cooperative_level(window, host::snd::CooperativeLevel::Priority) != host::snd::kOk) {
    m_pDSound.reset();
    return -1;
  }
  host::snd::BufferDesc primary{host::snd::kBufferPrimary, 0, nullptr};
  if (m_pDSound->create_buffer(primary, &m_pPrimary) != host::snd::kOk) {
    DeviceBox(window, SJ("プライマリーバッファーの作成に失敗"));
    ReleaseDevice();
    return -1;
  }
  if (!SetPrimaryFormat(m_pPrimary.get())) {
    DeviceBox(window, SJ("プライマリーバッファーのフォーマット設定に失敗"));
    ReleaseDevice();
    return -1;
  }
  if (CreateSilentBuffer(&m_pSilent) != 0) {
    DeviceBox(window, SJ("無音バッファーの作成に失敗"));
    ReleaseDevice();
    return -1;
  }
  m_pSilent->set_position(0);
  // The silence plays looped until ReleaseDevice stops it.
  m_pSilent->play(true);
  return 0;
}

int BaseDSound::CreateSoundBuffer(std::unique_ptr<Buffer>* out, uint32_t bytes, const WaveFormat* format,
                                  uint32_t flags) {
  TALVIN_ASSERT(m_pDSound);
  if (!m_pDSound) return 0;
  host::snd::BufferDesc desc;
  desc.flags = flags | host::snd::kBufferGlobalFocus | host::snd::kBufferLocSoftware;
  desc.bytes = bytes;
  desc.format = format;
  return m_pDSound->create_buffer(desc, out) == host::snd::kOk ? 1 : 0;
}

void BaseDSound::FillSilence(Buffer* buffer, uint32_t bytes) {
  if (!buffer) return;
  WaveFormat format;
  if (buffer->get_format(&format) != host::snd::kOk) return;
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (buffer->lock(0, bytes, &p1, &n1, &p2, &n2) != host::snd::kOk) return;
  // Unsigned 8-bit samples centre on 0x80 and 16-bit signed ones on 0. The lock may wrap around
  // and return two parts, and both are filled.
  const int value = format.bits_per_sample == 8 ? 0x80 : 0;
  std::memset(p1, value, n1);
  if (p2) std::memset(p2, value, n2);
  buffer->unlock(p1, n1, p2, n2);
}

int BaseDSound::CreateSilentBuffer(std::unique_ptr<Buffer>* out) {
  out->reset();
  if (!m_pDSound) return -1;
  const WaveFormat format = PrimaryFormat();
  // 0xE0 has the same value as kDSoundEffectFlags.
  if (!CreateSoundBuffer(out, format.avg_bytes_per_sec, &format, 0xE0)) return -1;
  FillSilence(out->get(), format.avg_bytes_per_sec);
  return 0;
}

int BaseDSound::SetPrimaryFormat(Buffer* primary) {
  if (!primary) return 0;
  return primary->set_format(PrimaryFormat()) == host::snd::kOk ? 1 : 0;
}

int32_t BaseDSound::VolumeToAttenuation(double volume) {
  // log10(0) is minus infinity: the limit turns it into silence.
  double att = volume > 0 ? 5100.0 * std::log10(volume / 255.0) : -10000.0;
  if (att > 0) att = 0;
  if (att < -10000) att = -10000;
  return static_cast<int32_t>(att);
}

int BaseDSound::SetVolume(Buffer* buffer, double volume) {
  if (buffer) buffer->set_volume(VolumeToAttenuation(volume));
  return static_cast<int>(volume);
}

int BaseDSound::Release() {
  // m_bReleased makes a second Release on the same object do nothing; ReleaseDevice itself runs
  // harmlessly when nothing exists.
  if (m_bReleased) return 0;
  m_bReleased = 1;
  ReleaseDevice();
  return 0;
}

int BaseDSound::ReleaseDevice() {
  if (m_pSilent) {
    // The looping silent buffer is stopped before it is destroyed; teardown goes from the buffers
    // to the device that made them.
    m_pSilent->stop();
    m_pSilent.reset();
  }
  m_pPrimary.reset();
  m_pDSound.reset();
  return 0;
}
