#include "scaler_ports.h"

namespace orvik::bench {

bool ScalerPort::OnStart(bool read, uint64_t nowNs) {
  scaler_->Sync(nowNs);
  switch (kind_) {
    case ScalerPortKind::Isp:
      return scaler_->IspStart(read);
    case ScalerPortKind::Detect:
      return scaler_->DetectStart(read);
    case ScalerPortKind::Loader:
      return !scaler_->LoaderMute() && scaler_->Loader().SlaveStart(read);
  }
  return false;
}

bool ScalerPort::OnWrite(uint8_t byte) {
  switch (kind_) {
    case ScalerPortKind::Isp:
      return scaler_->IspWrite(byte);
    case ScalerPortKind::Detect:
      return scaler_->DetectWrite(byte);
    case ScalerPortKind::Loader:
      return scaler_->Loader().SlaveWrite(byte);
  }
  return false;
}

uint8_t ScalerPort::OnRead() {
  switch (kind_) {
    case ScalerPortKind::Isp:
      return scaler_->IspRead();
    case ScalerPortKind::Detect:
      return scaler_->DetectRead();
    case ScalerPortKind::Loader:
      return scaler_->Loader().SlaveRead();
  }
  return 0xFF;
}

void ScalerPort::OnStop(uint64_t nowNs) {
  scaler_->Sync(nowNs);
  switch (kind_) {
    case ScalerPortKind::Isp:
      scaler_->IspStop();
      break;
    case ScalerPortKind::Detect:
      break;
    case ScalerPortKind::Loader:
      scaler_->Loader().SlaveStop();
      break;
  }
}

std::string ScalerPort::Info() const {
  static const char* const names[] = {"isp", "detect", "loader"};
  return std::string("port=") + names[static_cast<int>(kind_)] + " " + scaler_->Info();
}

bool ScalerPort::SetState(const std::string& key, uint64_t value, uint64_t nowNs) {
  scaler_->Sync(nowNs);
  return scaler_->SetState(key, value);
}

}  // namespace orvik::bench
