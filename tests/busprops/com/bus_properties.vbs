' An automation client of the bus-properties component: Wine's script host creates
' "VexBusProperties.Application" by its ProgID and sets its properties by name.
Option Explicit
Dim props
Set props = CreateObject("VexBusProperties.Application")
WScript.Echo props.RepeatRate
props.RepeatRate = "500"
WScript.Echo props.RepeatRate
props.RepeatRate = 3
WScript.Echo props.RepeatRate
props.SlaveAddressingMode = True
props.DisplayMode = 1
props.Caption = "I2C Configuration"
props.SlaveCaption = "Device Address"
' No device was added: Show returns at once.
props.Show
WScript.Echo "shown"
Set props = Nothing
