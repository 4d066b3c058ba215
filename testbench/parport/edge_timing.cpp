/*
 * Walks a recorded edge list once, tracking the current SCL and SDA levels. Each edge is
 * classified as an SCL rise or fall, a start, a stop, or a data change. Intervals from the latest
 * relevant edge are compared against the minimums in StandardModeRules, and each shortfall is
 * added to the report as one text line. It also counts starts, stops and clock pulses, and
 * averages the SCL rise-to-rise period within transfers.
 */
#include "edge_timing.h"

namespace orvik::bench {

namespace {

// Produces lines such as "tLOW 4000 ns < 4700 ns at 12345".
void Check(TimingReport& r, const char* rule, uint64_t measured, uint64_t minimum, uint64_t at) {
  if (measured < minimum) {
    r.violations.push_back(std::string(rule) + " " + std::to_string(measured) + " ns < " +
                           std::to_string(minimum) + " ns at " + std::to_string(at));
  }
}

}  // namespace

TimingReport CheckStandardMode(const std::vector<WireEdge>& edges, const StandardModeRules& rules) {
  TimingReport r;
  bool scl = true, sda = true;
  bool inTransfer = false;
  bool haveRise = false, haveFall = false, haveStop = false, haveSdaChange = false;
  uint64_t rise = 0, fall = 0, stop = 0, start = 0, sdaChange = 0;
  bool startPending = false;  // a start whose SCL fall has not come yet
  uint64_t lastPulseRise = 0;
  bool pulseRun = false;
  double periodSum = 0;
  uint64_t periods = 0;
  for (const WireEdge& e : edges) {
    // The bus records one line change per edge, so an edge is either an SCL change or an SDA
    // change.
    if (e.scl != scl) {
      if (e.scl) {  // rise
        if (inTransfer && haveFall) Check(r, "tLOW", e.ns - fall, rules.tLow, e.ns);
        // Data setup is checked only if SDA changed after the last SCL fall, meaning during this
        // low phase.
        if (inTransfer && haveSdaChange && sdaChange >= fall)
          Check(r, "tSU;DAT", e.ns - sdaChange, rules.tSuDat, e.ns);
        // A period is measured only after a counted pulse; for example, rises at 1000 and 11000
        // with a counted fall between them add 10000.
        if (pulseRun) {
          periodSum += static_cast<double>(e.ns - lastPulseRise);
          ++periods;
        }
        rise = e.ns;
        haveRise = true;
        lastPulseRise = e.ns;
      } else {  // fall
        // The first SCL fall after a start closes the start hold time. It is not counted as a
        // clock pulse.
        if (startPending) {
          Check(r, "tHD;STA", e.ns - start, rules.tHdSta, e.ns);
          startPending = false;
        } else if (inTransfer && haveRise) {
          Check(r, "tHIGH", e.ns - rise, rules.tHigh, e.ns);
          ++r.clockPulses;
          pulseRun = true;
        }
        fall = e.ns;
        haveFall = true;
      }
      scl = e.scl;
    } else if (e.sda != sda) {
      if (scl && !e.sda) {  // start
        ++r.starts;
        if (inTransfer && haveRise) Check(r, "tSU;STA", e.ns - rise, rules.tSuSta, e.ns);
        // tBUF is checked only for a start on a free bus and is measured from the previous stop; a
        // repeated start is checked against tSU;STA instead.
        if (!inTransfer && haveStop) Check(r, "tBUF", e.ns - stop, rules.tBuf, e.ns);
        inTransfer = true;
        startPending = true;
        pulseRun = false;
        start = e.ns;
      } else if (scl && e.sda) {  // stop
        ++r.stops;
        if (inTransfer && haveRise) Check(r, "tSU;STO", e.ns - rise, rules.tSuSto, e.ns);
        inTransfer = false;
        pulseRun = false;
        haveStop = true;
        stop = e.ns;
      } else {
        sdaChange = e.ns;
        haveSdaChange = true;
      }
      sda = e.sda;
    }
  }
  r.meanClockPeriodNs = periods ? periodSum / static_cast<double>(periods) : 0;
  return r;
}

}  // namespace orvik::bench
