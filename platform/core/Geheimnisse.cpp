#include "Geheimnisse.h"

#include <QMutex>
#include <QRegularExpression>
#include <QUrl>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

QMutex &sperre()
{
    static QMutex m;
    return m;
}

QStringList &gemerkt()
{
    static QStringList g;
    return g;
}

bool istAdresse(QStringView text)
{
    return text.startsWith(u"postgresql://", Qt::CaseInsensitive)
        || text.startsWith(u"postgres://", Qt::CaseInsensitive);
}

bool istWortzeichen(QChar c)
{
    return c.isLetterOrNumber();
}

// Where an address's user part may end: the signs that close an address in a message.
bool beendetAdresse(QChar c)
{
    return c.isSpace() || c == u'"' || c == u'\'' || c == u'/' || c == u'\u201C' || c == u'\u201D'
        || c == u'\u201E' || c == u'\u00BB' || c == u'\u00AB';
}

void maskiereBekannte(QString &text, const QStringList &geheimnisse)
{
    for (const QString &g : geheimnisse) {
        qsizetype pos = 0;
        while ((pos = text.indexOf(g, pos)) >= 0) {
            const qsizetype ende = pos + g.size();
            const bool vorne = pos == 0 || !istWortzeichen(text.at(pos - 1));
            const bool hinten = ende >= text.size() || !istWortzeichen(text.at(ende));
            if (vorne && hinten) {
                text.replace(pos, g.size(), Maske);
                pos += Maske.size();
            } else {
                pos = ende;
            }
        }
    }
}

// "scheme://user:password@host": the password, up to the last "@" before the address ends.
void maskiereBenutzerteil(QString &text)
{
    qsizetype pos = 0;
    while ((pos = text.indexOf(QLatin1String("://"), pos)) >= 0) {
        const qsizetype anfang = pos + 3;
        qsizetype ende = anfang;
        while (ende < text.size() && !beendetAdresse(text.at(ende)))
            ++ende;
        const qsizetype at = text.lastIndexOf(u'@', ende - 1);
        const qsizetype doppelpunkt = at >= anfang ? text.indexOf(u':', anfang) : -1;
        if (doppelpunkt >= 0 && doppelpunkt + 1 < at
            && QStringView(text).mid(doppelpunkt + 1, at - doppelpunkt - 1) != Maske) {
            text.replace(doppelpunkt + 1, at - doppelpunkt - 1, Maske);
            ende = doppelpunkt + 1 + Maske.size();
        }
        pos = std::max(ende, anfang);
    }
}

void maskiereParameter(QString &text)
{
    static const QRegularExpression parameter(
        QStringLiteral("(password\\s*=\\s*)('[^']*'|[^\\s&'\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(parameter, QStringLiteral("\\1") + Maske);
}

QString dekodiert(const QString &kodiert)
{
    return QUrl::fromPercentEncoding(kodiert.toUtf8());
}

// Byte positions [anfang, ende) of the passwords in one address: the user part as libpq reads it
// (up to the first "@" before any "/"), as a user may have meant it (up to the last "@" before
// the parameters) and every password parameter.
QList<QPair<qsizetype, qsizetype>> kennwortStellen(QByteArrayView arg)
{
    QList<QPair<qsizetype, qsizetype>> stellen;
    const qsizetype schema = arg.indexOf("://");
    if (schema < 0)
        return stellen;
    const qsizetype anfang = schema + 3;
    const auto benutzerteil = [&](qsizetype at) {
        const qsizetype doppelpunkt = arg.indexOf(':', anfang);
        const QPair<qsizetype, qsizetype> stelle {doppelpunkt + 1, at};
        if (at > anfang && doppelpunkt >= 0 && doppelpunkt + 1 < at && !stellen.contains(stelle))
            stellen.append(stelle);
    };
    qsizetype i = anfang;
    while (i < arg.size() && arg[i] != '@' && arg[i] != '/')
        ++i;
    if (i < arg.size() && arg[i] == '@')
        benutzerteil(i);
    const qsizetype frage = arg.indexOf('?', anfang);
    const qsizetype grenze = frage < 0 ? arg.size() : frage;
    const qsizetype letztes = arg.first(grenze).lastIndexOf('@');
    if (letztes > anfang)
        benutzerteil(letztes);
    for (qsizetype p = frage; p >= 0 && p < arg.size();) {
        const qsizetype teil = p + 1;
        qsizetype naechster = arg.indexOf('&', teil);
        if (naechster < 0)
            naechster = arg.size();
        const QByteArrayView paar = arg.sliced(teil, naechster - teil);
        if (paar.size() > 9 && QByteArray(paar.first(9).data(), 9).toLower() == "password=")
            stellen.append({teil + 9, naechster});
        p = naechster;
    }
    return stellen;
}

void standardAusgabe(QtMsgType typ, const QMessageLogContext &kontext, const QString &text)
{
    const QByteArray zeile = qFormatLogMessage(typ, kontext, text).toLocal8Bit();
    std::fprintf(stderr, "%s\n", zeile.constData());
    std::fflush(stderr);
}

QtMessageHandler g_vorher = nullptr;

void geschuetzteAusgabe(QtMsgType typ, const QMessageLogContext &kontext, const QString &text)
{
    const QString sicher = geheimnisseMaskieren(text);
    if (g_vorher)
        g_vorher(typ, kontext, sicher);
    else
        standardAusgabe(typ, kontext, sicher);
}

} // namespace

void kennwortMerken(const QString &kennwort)
{
    if (kennwort.isEmpty() || kennwort == Maske)
        return;
    QMutexLocker l(&sperre());
    QStringList &g = gemerkt();
    if (g.contains(kennwort))
        return;
    g.append(kennwort);
    // Longer ones first, so that one password inside another is masked whole.
    std::sort(g.begin(), g.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

QStringList kennwoerterDerAdresse(const QString &adresse)
{
    QStringList kennwoerter;
    const QString a = adresse.trimmed();
    if (!istAdresse(a))
        return kennwoerter;
    const QByteArray bytes = a.toUtf8();
    for (const auto &[anfang, ende] : kennwortStellen(bytes)) {
        const QString k = QString::fromUtf8(bytes.mid(anfang, ende - anfang));
        if (!k.isEmpty() && !kennwoerter.contains(k))
            kennwoerter.append(k);
    }
    return kennwoerter;
}

void adresseMerken(const QString &adresse)
{
    for (const QString &k : kennwoerterDerAdresse(adresse)) {
        kennwortMerken(k);
        kennwortMerken(dekodiert(k));
    }
}

QString geheimnisseMaskieren(const QString &text)
{
    QStringList geheimnisse;
    {
        QMutexLocker l(&sperre());
        geheimnisse = gemerkt();
    }
    QString t = text;
    maskiereBekannte(t, geheimnisse);
    maskiereBenutzerteil(t);
    maskiereParameter(t);
    return t;
}

void protokollSchuetzen()
{
    static const bool eingerichtet = [] {
        g_vorher = qInstallMessageHandler(geschuetzteAusgabe);
        return true;
    }();
    (void)eingerichtet;
}

int kennwoerterInArgumentenLoeschen(int argc, char **argv)
{
    int geaendert = 0;
    for (int i = 1; i < argc; ++i) {
        char *arg = argv[i];
        const qsizetype laenge = qsizetype(std::strlen(arg));
        QByteArrayView ansicht(arg, laenge);
        if (!istAdresse(QString::fromLocal8Bit(ansicht.first(std::min<qsizetype>(laenge, 16)))))
            continue;
        auto stellen = kennwortStellen(ansicht);
        if (stellen.isEmpty())
            continue;
        // Overlapping readings of one password become one place; then from the back, so that
        // the earlier places stay where they are.
        std::sort(stellen.begin(), stellen.end());
        QList<QPair<qsizetype, qsizetype>> vereint;
        for (const auto &s : std::as_const(stellen)) {
            if (!vereint.isEmpty() && s.first <= vereint.last().second)
                vereint.last().second = std::max(vereint.last().second, s.second);
            else
                vereint.append(s);
        }
        stellen = vereint;
        std::reverse(stellen.begin(), stellen.end());
        qsizetype ende = laenge;
        for (const auto &[von, bis] : stellen) {
            const qsizetype alt = bis - von;
            const qsizetype neu = std::min<qsizetype>(alt, Maske.size());
            std::memset(arg + von, '*', size_t(neu));
            std::memmove(arg + von + neu, arg + bis, size_t(ende - bis));
            ende -= alt - neu;
        }
        std::memset(arg + ende, 0, size_t(laenge - ende));
        ++geaendert;
    }
    return geaendert;
}

QString kennwortAufBefehlszeileWarnung()
{
    return QStringLiteral(
        "Warnung: Die Datenbankadresse auf der Befehlszeile enthält ein Kennwort. In der "
        "Prozessliste ist es jetzt gelöscht, war aber beim Start für andere Benutzer dieses "
        "Rechners sichtbar. Sicherer: die Umgebungsvariable PGPASSWORD, die Kennwortdatei "
        "~/.pgpass oder ein Dienstname (siehe kontenstamm --help).");
}

} // namespace platform
