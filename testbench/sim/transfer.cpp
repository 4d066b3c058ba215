/*
 * Maps transfer kinds and outcomes to the short words that LogEntry::Text prints; a value outside
 * either enumeration gives "?".
 */
#include "transfer.h"

namespace orvik::bench {

const char* TransferKindName(TransferKind kind) {
  switch (kind) {
    case TransferKind::kWrite:
      return "W";
    case TransferKind::kRead:
      return "R";
    case TransferKind::kWriteRead:
      return "WR";
    case TransferKind::kWriteWrite:
      return "WW";
    case TransferKind::kNote:
      return "NOTE";
  }
  // Reached only for a value outside the enumeration.
  return "?";
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kOk:
      return "ok";
    case Outcome::kNackAddress:
      return "nack-address";
    case Outcome::kNackData:
      return "nack-data";
    case Outcome::kShortRead:
      return "short-read";
    case Outcome::kRefused:
      return "refused";
  }
  return "?";
}

}  // namespace orvik::bench
