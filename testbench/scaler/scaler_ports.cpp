#include "scaler_ports.h"

namespace orvik::bench {

bool ScalerPort::onStart(bool read, uint64_t nowNs) {
  scaler_->sync(nowNs);
  switch (kind_) {
    case ScalerPortKind::Isp:
      return scaler_->ispStart(read);
    case ScalerPortKind::Detect:
      return scaler_->detectStart(read);
    case ScalerPortKind::Loader:
      return !scaler_->loaderMute() && scaler_->loader().slaveStart(read);
  }
  return false;
}

bool ScalerPort::onWrite(uint8_t byte) {
  switch (kind_) {
    case ScalerPortKind::Isp:
      return scaler_->ispWrite(byte);
    case ScalerPortKind::Detect:
      return scaler_->detectWrite(byte);
    case ScalerPortKind::Loader:
      return scaler_->loader().slaveWrite(byte);
  }
  return false;
}

uint8_t ScalerPort::onRead() {
  switch (kind_) {
    case ScalerPortKind::Isp:
      return scaler_->ispRead();
    case ScalerPortKind::Detect:
      return scaler_->detectRead();
    case ScalerPortKind::Loader:
      return scaler_->loader().slaveRead();
  }
  return 0xFF;
}

void ScalerPort::onStop(uint64_t nowNs) {
  scaler_->sync(nowNs);
  switch (kind_) {
    case ScalerPortKind::Isp:
      scaler_->ispStop();
      break;
    case ScalerPortKind::Detect:
      break;
    case ScalerPortKind::Loader:
      scaler_->loader().slaveStop();
      break;
  }
}

std::string ScalerPort::info() const {
  static const char* const names[] = {"isp", "detect", "loader"};
  return std::string("port=") + names[static_cast<int>(kind_)] + " " + scaler_->info();
}

bool ScalerPort::setState(const std::string& key, uint64_t value, uint64_t nowNs) {
  scaler_->sync(nowNs);
  return scaler_->setState(key, value);
}

}  // namespace orvik::bench
