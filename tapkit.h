// tapkit: iPhone-style web controls and the framework that serves them.
// Include this one header to get the whole public API.
#pragma once

#include "rtl/Classes.h"
#include "rtl/DateUtils.h"
#include "rtl/Streaming.h"
#include "rtl/SysUtils.h"
#include "rtl/Types.h"
#include "gfx/Canvas.h"
#include "web/Application.h"
#include "web/Colors.h"
#include "web/Controls.h"
#include "web/Font.h"
#include "web/Server.h"
#include "web/Tags.h"

#include "base/ZUdErozoBase.h"
#include "controls/ZUDErozoButton.h"
#include "controls/ZUDErozoFooter.h"
#include "controls/ZUDErozoHeader.h"
#include "controls/ZUDErozoOnOffButton.h"
#include "controls/ZUDErozoStyle.h"
