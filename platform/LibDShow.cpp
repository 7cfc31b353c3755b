/*
 * Wraps one LibDDrawMulutiStream and connects it to two sets of function pointers: the core's
 * frame and release calls, and the device-reset hooks of LibD3D. Suspend saves the 64-bit position
 * and releases the stream's parts; Restore reopens the last file and puts the position back. Every
 * lambda goes through g_lpLibDShow, not the new object, so these calls reach the object only once
 * the caller has stored Create's result there.
 */
#include "platform/LibDShow.h"

#include <new>

#include "platform/AppLog.h"
#include "platform/LibD3D.h"

LibDShowSetup& LibDShow_Setup() {
  static LibDShowSetup setup;
  return setup;
}

LibDShow* LibDShow::Create() {
  if (LibDShow_Setup().fail_create) return nullptr;
  auto* movie = new (std::nothrow) LibDShow();
  if (!movie) return nullptr;
  if (movie->Init() != 0) {
    delete movie;
    return nullptr;
  }
  // Reached only after Init succeeded, so a failed Create leaves the reset hooks and the core's
  // calls unchanged.
  LibDShow_InstallResetHooks();
  LibDShowCalls& calls = LibDShow_Calls();
  calls.update_frame = [] { return g_lpLibDShow->UpdateFrame(); };
  calls.release = [] { return g_lpLibDShow->Release(); };
  return movie;
}

int LibDShow::Init() {
  // The old stream is closed, not only freed: it would go on playing its sound.
  Release();
  m_pStream.reset(new (std::nothrow) LibDDrawMulutiStream());
  return m_pStream ? 0 : -1;
}

int LibDShow::Open(const char* path) { return m_pStream ? m_pStream->Open(path) : -1; }

int LibDShow::UpdateFrame() {
  if (!m_pStream) {
    APP_LOG(0, "stream is null\n");
    return -1;
  }
  return m_pStream->UpdateFrame();
}

int LibDShow::Release() {
  if (m_pStream) m_pStream->Close();
  m_pStream.reset();
  return 0;
}

int LibDShow::Suspend() {
  if (!m_pStream) return -1;
  // Without a stream or texture surface the saved position is 0, so Restore then starts the movie
  // from its beginning.
  m_llSavedPosition = m_pStream->MemberNullChk() == 0 ? m_pStream->GetPosition() : 0;
  m_pStream->ReleaseInterfaces();
  return 0;
}

int LibDShow::Restore() {
  if (!m_pStream) return -1;
  if (m_pStream->Reopen() == -1) return -1;
  // SetPosition's answer is not checked: Restore answers 0 once Reopen succeeded.
  m_pStream->SetPosition(m_llSavedPosition);
  return 0;
}

void LibDShow_InstallResetHooks() {
  LibD3DMovieHooks& hooks = LibD3D_MovieHooks();
  hooks.exists = [] { return g_lpLibDShow != nullptr; };
  hooks.suspend = [] { return g_lpLibDShow->Suspend(); };
  hooks.restore = [] { return g_lpLibDShow->Restore(); };
}
