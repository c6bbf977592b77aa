#pragma once

// The Qt widgets behind the controls, for tests that drive them with Qt Test:
// ui::native::WidgetOf(control) gives the widget of a control, typed by its kind.
#include "platform/ui/qt/button_widget.h"
#include "platform/ui/qt/directory_list_box_widget.h"
#include "platform/ui/qt/drive_combo_box_widget.h"
#include "platform/ui/qt/form_widget.h"
#include "platform/ui/qt/gauge_widget.h"
#include "platform/ui/qt/image_widget.h"
#include "platform/ui/qt/label_widget.h"
#include "platform/ui/qt/notebook_widget.h"
#include "platform/ui/qt/widget.h"
