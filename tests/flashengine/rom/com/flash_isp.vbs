' An automation client of the two further classes: the script host creates "Flash.ISP"
' and "Flash.ISPExtended" by their ProgIDs and calls methods by name.
Option Explicit
Dim isp, extended
Set isp = CreateObject("Flash.ISP")
WScript.Echo isp.SetMirellType(9)
WScript.Echo isp.EnterISP(0)
Set extended = CreateObject("Flash.ISPExtended")
WScript.Echo extended.FileVersionGet()
WScript.Echo extended.SetMcmType(19)
WScript.Echo extended.EraseFlashManual(0, 68, 0, 1)
WScript.Echo extended.GetErrorMessage(79)
Set extended = Nothing
Set isp = Nothing
