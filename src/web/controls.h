// Every control family, for pages that use several.
#pragma once

#include "web/controls/button.h"
#include "web/controls/check.h"
#include "web/controls/choice.h"
#include "web/controls/grid.h"
#include "web/controls/label.h"
#include "web/controls/menu.h"
#include "web/controls/navigator.h"
#include "web/controls/region.h"
#include "web/controls/text_box.h"
#include "web/controls/timer.h"
#include "web/controls/tree_view.h"
