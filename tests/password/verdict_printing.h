// Lets QCOMPARE print a sign-in verdict by its name.
#pragma once

#include "startup/password_setting.h"

#include <QMetaType>
#include <QtGlobal>

Q_DECLARE_METATYPE(password::Verdict)

namespace password {
inline char* toString(const Verdict& verdict)
{
    switch (verdict) {
    case Verdict::Correct:
        return qstrdup("Correct");
    case Verdict::Wrong:
        return qstrdup("Wrong");
    case Verdict::SettingDamaged:
        return qstrdup("SettingDamaged");
    case Verdict::NotEnoughMemory:
        return qstrdup("NotEnoughMemory");
    }
    return qstrdup("?");
}
} // namespace password
