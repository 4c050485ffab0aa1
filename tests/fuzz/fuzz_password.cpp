// Fuzz target: any stored hash string against any typed password. The input is the stored
// string, a newline, then the typed text (UTF-8). Whatever the setting holds, the check must
// refuse it or verify it at the interactive limits: never crash, never hash at a higher cost
// (the fuzz runs cap memory with -rss_limit_mb to catch that too).
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "fuzz_check.h"
#include "startup/password_setting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(
        reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf('\n');
    // A copy (with Qt's terminating NUL), as the setting's value would be.
    const QByteArray storedHash(input.constData(), newline < 0 ? input.size() : newline);
    const QString typed = newline < 0 ? QString() : QString::fromUtf8(input.mid(newline + 1));

    const password::Verdict verdict = password::verify(storedHash, typed);
    // (NotEnoughMemory would be a failure here: the fuzz runs leave room for the work area.)
    FUZZ_CHECK(verdict == password::Verdict::Correct || verdict == password::Verdict::Wrong
        || verdict == password::Verdict::SettingDamaged);
    // libsodium's interactive limits: 64 MiB, two passes, one lane.
    if (verdict != password::Verdict::SettingDamaged)
        FUZZ_CHECK(storedHash.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"));
    return 0;
}
