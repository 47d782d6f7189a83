// Window texts mark a mnemonic with "~" ("~Find", "C~hange"; "~~" is a
// literal tilde); Qt marks it with "&" and shows a literal "&" as "&&".
// Shared by the platform's controls, its menus and the control library.
#pragma once

#include "pm/types.h"
#include "pmkit/controlkit.h"

#include <QChar>
#include <QString>

#include <string>

