#include "transfer.h"

namespace orvik::bench {

const char* TransferKindName(TransferKind kind) {
  switch (kind) {
    case TransferKind::Write:
      return "W";
    case TransferKind::Read:
      return "R";
    case TransferKind::WriteRead:
      return "WR";
    case TransferKind::WriteWrite:
      return "WW";
    case TransferKind::Note:
      return "NOTE";
  }
  return "?";
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Ok:
      return "ok";
    case Outcome::NackAddress:
      return "nack-address";
    case Outcome::NackData:
      return "nack-data";
    case Outcome::ShortRead:
      return "short-read";
    case Outcome::Refused:
      return "refused";
  }
  return "?";
}

}  // namespace orvik::bench
