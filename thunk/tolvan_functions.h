// The 36 bus functions that Tolvan32.DLL forwards to the 16-bit bus library "Tolvan16.DLL".
//
// This table is the thunk script: the stubs (tolvan32_stubs.S) and the export list
// (tolvan32.def.in) are made from it, and a 16-bit side that connects must hold the same
// functions at the same entry indices (and carry the link checksum of thunk_data.h).
//
//   TOLVAN_FUNCTION(export name, entry index, result form, (argument forms, first to last))
//
// Argument forms: w16 (low 16 bits passed as a word), d32 (32-bit value unchanged),
// ptr (flat pointer mapped to a 16:16 pointer for the call; null stays null).
// Result forms: none, w16_zero, w16_sign, w16_raw (zero-extended), d32 (DX:AX joined),
// bool (1 for any non-zero word), ptr (16:16 pointer mapped to a flat one; null stays null).
// A function without arguments has the single form `void`.
//
// Plain preprocessor text only: the file is read by the assembler as well as by C++.

TOLVAN_FUNCTION(getCStringLen, 0x00, w16_sign, (ptr))
TOLVAN_FUNCTION(copyCtoVBString, 0x01, bool, (ptr, ptr, w16))
TOLVAN_FUNCTION(icpTracer, 0x02, w16_sign, (w16, w16, w16, w16, ptr, ptr, ptr))
TOLVAN_FUNCTION(i2cTraceTime, 0x03, none, (void))
TOLVAN_FUNCTION(i2cTracePrint, 0x04, none, (ptr))
TOLVAN_FUNCTION(i2cSwitchTraceOn, 0x05, none, (ptr))
TOLVAN_FUNCTION(i2cSwitchTraceOff, 0x06, none, (void))
TOLVAN_FUNCTION(i2cSettingsAreValid, 0x07, w16_sign, (d32, ptr))
TOLVAN_FUNCTION(i2cSetIOAddress, 0x08, none, (d32, w16))
TOLVAN_FUNCTION(i2cSetDeviceAddress, 0x09, none, (d32, w16))
TOLVAN_FUNCTION(i2cSetInterfaceType, 0x0A, none, (d32, w16))
TOLVAN_FUNCTION(i2cGetDeviceAddress, 0x0B, w16_zero, (d32))
TOLVAN_FUNCTION(i2cGetIOAddress, 0x0C, w16_zero, (d32))
TOLVAN_FUNCTION(i2cGetInterfaceTypeAtIOAddress, 0x0D, w16_raw, (w16))
TOLVAN_FUNCTION(getPortNumberOfIOAddress, 0x0E, w16_zero, (w16))
TOLVAN_FUNCTION(getIOAddressOfPortNumber, 0x0F, w16_zero, (w16))
TOLVAN_FUNCTION(getNumberOfPrinterPorts, 0x10, w16_zero, (void))
TOLVAN_FUNCTION(i2cSetTimeout, 0x11, none, (d32, w16))
TOLVAN_FUNCTION(i2cGetTimeout, 0x12, w16_zero, (d32))
TOLVAN_FUNCTION(i2cSetBitrate, 0x13, none, (d32, d32))
TOLVAN_FUNCTION(i2cGetBitrate, 0x14, d32, (d32))
TOLVAN_FUNCTION(i2cGetVersion, 0x15, w16_zero, (void))
TOLVAN_FUNCTION(i2cGetVersionString, 0x16, ptr, (void))
TOLVAN_FUNCTION(i2cSetPrinterPort, 0x17, bool, (d32, w16))
TOLVAN_FUNCTION(i2cGetExtendedErrorMessage, 0x18, ptr, (void))
TOLVAN_FUNCTION(i2cGetErrorMessage, 0x19, ptr, (void))
TOLVAN_FUNCTION(i2cGetErrorNumber, 0x1A, w16_sign, (void))
TOLVAN_FUNCTION(i2cGetInterfaceType, 0x1B, w16_raw, (d32))
TOLVAN_FUNCTION(i2cErrorsOccurred, 0x1C, bool, (void))
TOLVAN_FUNCTION(i2cWriteAfterRestartEx, 0x1D, w16_sign, (d32, ptr, w16, w16))
TOLVAN_FUNCTION(i2cReadAfterRestartEx, 0x1E, w16_sign, (d32, ptr, w16, ptr, w16))
TOLVAN_FUNCTION(i2cWriteEx, 0x1F, w16_sign, (d32, ptr, w16))
TOLVAN_FUNCTION(i2cReadEx, 0x20, w16_sign, (d32, ptr, w16))
TOLVAN_FUNCTION(i2cClose, 0x21, none, (d32))
TOLVAN_FUNCTION(i2cOpen, 0x22, d32, (w16))
TOLVAN_FUNCTION(i2c_MsgBox, 0x23, none, (void))
