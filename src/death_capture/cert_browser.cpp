#include "death_capture/cert_browser.h"

#include "common/db/database.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace duvo::capture {

namespace {
const char kHead[] = "SELECT DEFUNCIONES.rowid, DEFUNCIONES.DEFFOLIO FROM DEFUNCIONES";
}

QString CertBrowser::keyQuery(const QString &sql, QString *problem) {
    const QString trimmed = sql.trimmed();
    if (trimmed.isEmpty()) return QString::fromLatin1(kHead);
    static const QRegularExpression re(
        QStringLiteral("^select\\s+\\*\\s+from\\s+defunciones\\b(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(trimmed);
    if (!m.hasMatch()) {
        if (problem)
            *problem = QStringLiteral("La selección no es una consulta de DEFUNCIONES: ") + trimmed;
        return {};
    }
    QString tail = m.captured(1);
    // A trailing ';' would end the statement before our own order.
    while (tail.trimmed().endsWith(QLatin1Char(';'))) tail = tail.trimmed().chopped(1);
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!orderBy.match(tail).hasMatch()) tail += QStringLiteral(" ORDER BY DEFUNCIONES.DEFFOLIO");
    return QString::fromLatin1(kHead) + QLatin1Char(' ') + tail.trimmed();
}

CertBrowser::Row CertBrowser::makeRow(qint64 rowid, const QByteArray &folio) {
    Row r;
    r.rowid = rowid;
    r.folio.fill(0);
    const int n = std::min<int>(folio.size(), static_cast<int>(r.folio.size()));
    for (int i = 0; i < n; ++i) {
        char c = folio.at(i);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        r.folio[i] = c;
    }
    r.len = static_cast<std::uint8_t>(n);
    return r;
}

bool CertBrowser::less(const Row &a, const Row &b) {
    return std::memcmp(a.folio.data(), b.folio.data(), a.folio.size()) < 0;
}

bool CertBrowser::open(QSqlDatabase db, const QString &sql, const QVariantList &binds,
                       QSqlError *err) {
    close();
    db_ = db;
    QString problem;
    const QString q = keyQuery(sql, &problem);
    if (q.isEmpty()) {
        if (err) *err = QSqlError(problem, problem, QSqlError::StatementError);
        return false;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!db::execQuery(query, q, binds, err)) return false;
    rows_.reserve(1024);
    while (query.next())
        rows_.push_back(makeRow(query.value(0).toLongLong(), query.value(1).toString().toUtf8()));
    // The selection may carry an order of its own; the set is browsed by folio.
    if (!std::is_sorted(rows_.begin(), rows_.end(), less))
        std::stable_sort(rows_.begin(), rows_.end(), less);
    resetCursor(static_cast<int>(rows_.size()));
    open_ = true;
    if (err) *err = QSqlError();
    return true;
}

void CertBrowser::close() {
    rows_.clear();
    rows_.shrink_to_fit();
    resetCursor(0);
    open_ = false;
    readQuery_ = QSqlQuery();
    readPrepared_ = false;
}

qint64 CertBrowser::Bookmark() const {
    return onRow() ? rows_[row()].rowid : 0;
}

bool CertBrowser::setBookmark(qint64 rowid) {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].rowid == rowid) {
            setRow(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

QString CertBrowser::folio() const {
    if (!onRow()) return {};
    const Row &r = rows_[row()];
    return QString::fromUtf8(r.folio.data(), r.len);
}

bool CertBrowser::FindFolio(const QString &folio) {
    const Row want = makeRow(0, folio.toUtf8());
    auto it = std::lower_bound(rows_.begin(), rows_.end(), want, less);
    if (it == rows_.end() ||
        std::memcmp(it->folio.data(), want.folio.data(), want.folio.size()) != 0) {
        setRow(RecordCount());
        return false;
    }
    setRow(static_cast<int>(it - rows_.begin()));
    return true;
}

bool CertBrowser::FindFirstOf(const QSet<qint64> &rowids) {
    if (rowids.isEmpty()) return false;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rowids.contains(rows_[i].rowid)) {
            setRow(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

QSqlRecord CertBrowser::readCurrent(QSqlError *err) {
    if (err) *err = QSqlError();
    if (!onRow()) return {};
    if (!readPrepared_) {
        readQuery_ = QSqlQuery(db_);
        readQuery_.setForwardOnly(true);
        if (!readQuery_.prepare(QStringLiteral("SELECT * FROM DEFUNCIONES WHERE rowid = ?"))) {
            if (err) *err = readQuery_.lastError();
            return {};
        }
        readPrepared_ = true;
    }
    readQuery_.bindValue(0, rows_[row()].rowid);
    if (!readQuery_.exec()) {
        if (err) *err = readQuery_.lastError();
        return {};
    }
    if (!readQuery_.next()) {
        if (err)
            *err = QSqlError(QStringLiteral("El certificado ya no está en la base de datos."), {},
                             QSqlError::StatementError);
        return {};
    }
    QSqlRecord rec = readQuery_.record();
    readQuery_.finish();
    return rec;
}

}  // namespace duvo::capture
