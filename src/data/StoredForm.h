#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QStringView>
#include <QTime>

// The forms in which the book stores dates (yyyy-MM-dd) and times of day
// (HH:mm), read exactly and without a general parser: lists read thousands
// of them and the due-task check passes a date every second. Invalid when
// the text is not in that form or names no real date or time.
namespace StoredForm {

QDate date(QStringView text);
QDate date(QByteArrayView utf8);
QTime time(QStringView text);
QTime time(QByteArrayView utf8);

} // namespace StoredForm
