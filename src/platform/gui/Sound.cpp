/*
 * Starts a local sound file playing without waiting, or, while the test double is installed,
 * records the path and plays nothing. Each effect is parented to Application::parts() and
 * schedules its own deletion once playing stops or its status turns to Error, which also runs the
 * caller's failed callback.
 */
#include "platform/gui/Sound.h"

#include "platform/Files.h"
#include "ui/Application.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace Sound {

namespace {

struct Double
{
    bool installed = false;
    QStringList played;
};

Double &testDouble()
{
    static Double d;
    return d;
}

} // namespace

bool play(const QString &path, std::function<void()> failed)
{
    Double &d = testDouble();
    // Recorded before the checks, so refused paths also appear in played().
    if (d.installed)
        d.played.append(path);
    // A book file is refused like an empty or missing path.
    if (path.isEmpty() || Files::isBookFile(path) || !QFileInfo(path).isFile())
        return false;
    if (d.installed)
        return true;

    // The effect lives until it has played or failed, or the program ends.
    auto *effect = new QSoundEffect(Application::parts());
    // Only the Error status matters; the callback is moved into the lambda so the effect owns it.
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, failed = std::move(failed)] {
        if (effect->status() != QSoundEffect::Error)
            return;
        effect->deleteLater();
        if (failed)
            failed();
    });
    // Fires when playback starts and when it ends; only the change to not playing deletes the
    // effect.
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying())
            effect->deleteLater();
    });
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
    return true;
}

void setTestDouble(bool installed)
{
    Double &d = testDouble();
    d.installed = installed;
    d.played.clear();
}

const QStringList &played()
{
    return testDouble().played;
}

} // namespace Sound
