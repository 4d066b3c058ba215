/*
 * Forwards bus events for one of the scaler's three addresses to the shared Scaler. Start, stop,
 * byte time and state changes first Sync the scaler to the bus clock, so the flash and a running
 * core are caught up before the event. Written and read bytes call no Sync themselves, since
 * OnByteTime runs before each byte.
 */
#include "scaler_ports.h"

namespace orvik::bench {

bool ScalerPort::OnStart(bool read, uint64_t nowNs) {
  scaler_->Sync(nowNs);
  switch (kind_) {
    case ScalerPortKind::kIsp:
      return scaler_->IspStart(read);
    case ScalerPortKind::kDetect:
      return scaler_->DetectStart(read);
    case ScalerPortKind::kLoader:
      // A mute loader refuses its address without the loader's slave seeing the start.
      return !scaler_->LoaderMute() && scaler_->Loader().SlaveStart(read);
  }
  return false;
}

bool ScalerPort::OnWrite(uint8_t byte) {
  switch (kind_) {
    case ScalerPortKind::kIsp:
      return scaler_->IspWrite(byte);
    case ScalerPortKind::kDetect:
      return scaler_->DetectWrite(byte);
    case ScalerPortKind::kLoader:
      return scaler_->Loader().SlaveWrite(byte);
  }
  return false;
}

uint8_t ScalerPort::OnRead() {
  switch (kind_) {
    case ScalerPortKind::kIsp:
      return scaler_->IspRead();
    case ScalerPortKind::kDetect:
      return scaler_->DetectRead();
    case ScalerPortKind::kLoader:
      return scaler_->Loader().SlaveRead();
  }
  return 0xFF;
}

void ScalerPort::OnStop(uint64_t nowNs) {
  scaler_->Sync(nowNs);
  switch (kind_) {
    case ScalerPortKind::kIsp:
      scaler_->IspStop();
      break;
    case ScalerPortKind::kDetect:
      // The detection device keeps no per-transfer state to close.
      break;
    case ScalerPortKind::kLoader:
      scaler_->Loader().SlaveStop();
      break;
  }
}

std::string ScalerPort::Info() const {
  // The names follow the enum order kIsp, kDetect, kLoader.
  static const char* const names[] = {"isp", "detect", "loader"};
  return std::string("port=") + names[static_cast<int>(kind_)] + " " + scaler_->Info();
}

bool ScalerPort::SetState(const std::string& key, uint64_t value, uint64_t nowNs) {
  scaler_->Sync(nowNs);
  return scaler_->SetState(key, value);
}

}  // namespace orvik::bench
