' An automation client of the engine: Wine's script host creates "Flash.Sela" by its
' ProgID and calls methods by name through IDispatch and the type library.
Option Explicit
Dim engine
Set engine = CreateObject("Flash.Sela")
WScript.Echo engine.FileVersionGet()
WScript.Echo engine.GetErrorMessage(79)
WScript.Echo engine.GetErrorMessage(21)
WScript.Echo engine.SetMirellType(9)
WScript.Echo engine.SetLogging(7)
Set engine = Nothing
