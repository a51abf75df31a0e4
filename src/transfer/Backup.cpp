#include "transfer/Backup.h"

#include "data/DE.h"
#include "data/DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace Backup {

void copyTo(const QString &folder, const std::function<void(int)> &progress)
{
    const auto step = [&](int percent) {
        if (progress)
            progress(percent);
    };
    const QFileInfo where(folder);
    if (!where.isDir())
        throw DbError(QStringLiteral("The folder %1 does not exist").arg(folder));

    // An empty file of a name of its own in the target folder: the copy is
    // written there and only renamed when it is complete.
    QTemporaryFile partial(QDir(folder).filePath(QStringLiteral("ZembraCopy-XXXXXX.mdb")));
    partial.setAutoRemove(true);
    if (!partial.open())
        throw DbError(QStringLiteral("Cannot write in the folder %1: %2").arg(folder, partial.errorString()));
    const QString partialPath = partial.fileName();
    partial.close();

    step(10);
    Statement &vacuum = DE::instance().cn.statement("VACUUM INTO ?");
    vacuum.bindText(1, partialPath);
    vacuum.execute();
    step(50);

    const QString target = QDir(folder).filePath(QString::fromLatin1(FileName));
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partialPath).toStdString(), QFile::encodeName(target).toStdString(),
                            error);
    if (error)
        throw DbError(QStringLiteral("Cannot replace %1: %2").arg(target, QString::fromStdString(error.message())));
    partial.setAutoRemove(false); // it is the backup now
    step(90);
    step(100);
}

} // namespace Backup
