#pragma once
// Builds small Visual FoxPro tables (version 0x30, backlink area, _NullFlags)
// in memory for the tests: character fields only unless a field says otherwise.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace duvo::test {

struct FoxField {
    QString name;
    char type = 'C';
    int length = 10;
    bool nullable = false;
};

// rows: one text per field (raw bytes for non-C types are the caller's); a
// null QString in a nullable field sets its null bit. deleted marks rows.
inline QByteArray foxTable(const QList<FoxField> &fields, const QList<QStringList> &rows,
                           const QList<bool> &deleted = {}, quint8 languageDriver = 0x03) {
    int nullables = 0;
    for (const FoxField &f : fields) nullables += f.nullable ? 1 : 0;
    const int nDesc = int(fields.size()) + 1;  // + _NullFlags
    const int header = 32 + 32 * nDesc + 1 + 263;
    int record = 1;
    for (const FoxField &f : fields) record += f.length;
    const int nullLen = qMax(1, (nullables + 7) / 8);
    record += nullLen;
    QByteArray b(header, '\0');
    b[0] = char(0x30);
    b[1] = char(112), b[2] = char(6), b[3] = char(15);
    const quint32 n = quint32(rows.size());
    for (int i = 0; i < 4; ++i) b[4 + i] = char((n >> (8 * i)) & 0xFF);
    b[8] = char(header & 0xFF), b[9] = char(header >> 8);
    b[10] = char(record & 0xFF), b[11] = char(record >> 8);
    b[29] = char(languageDriver);
    int off = 1, p = 32;
    auto desc = [&](const QString &name, char type, int len, quint8 flags) {
        const QByteArray nm = name.toLatin1().left(10);
        for (int i = 0; i < nm.size(); ++i) b[p + i] = nm[i];
        b[p + 11] = type;
        for (int i = 0; i < 4; ++i) b[p + 12 + i] = char((off >> (8 * i)) & 0xFF);
        b[p + 16] = char(len);
        b[p + 18] = char(flags);
        off += len;
        p += 32;
    };
    for (const FoxField &f : fields) desc(f.name, f.type, f.length, f.nullable ? 0x02 : 0);
    desc(QStringLiteral("_NullFlags"), '0', nullLen, 0x05);
    b[p] = 0x0D;
    for (int r = 0; r < rows.size(); ++r) {
        QByteArray rec(1, deleted.value(r) ? '*' : ' ');
        QByteArray nulls(nullLen, '\0');
        int bit = 0;
        for (int i = 0; i < fields.size(); ++i) {
            const FoxField &f = fields.at(i);
            const QString v = rows.at(r).value(i);
            if (f.nullable) {
                if (v.isNull()) nulls[bit / 8] = char(nulls[bit / 8] | (1 << (bit % 8)));
                ++bit;
            }
            QByteArray raw = f.type == 'C' ? v.toLatin1() : v.toLatin1();
            raw = raw.left(f.length);
            if (raw.size() < f.length) raw.append(QByteArray(f.length - raw.size(), f.type == 'C' ? ' ' : '\0'));
            rec += raw;
        }
        rec += nulls;
        b += rec;
    }
    b += char(0x1A);
    return b;
}

}  // namespace duvo::test
