// The kontenstamm program as a user starts it, on a terminal without a display (over ssh, from
// cron) where it needs none: help, bad options and the year tools; the screen's refusals with
// exit code 2 and nothing on standard output; --init and --demo make databases that open again.
#include "platform/storage/Database.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class tst_Host : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aufruf_data();
    void aufruf();
    void initUeberschreibtNichts();
    void jahreswerkzeugeOhneBildschirm();
    void einKontoHeisstKonto();

private:
    struct Ergebnis
    {
        int code = -1;
        QString aus;
        QString fehler;
    };
    Ergebnis starten(const QStringList &argumente, bool bildschirm = false);
    QString pfad(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
    QByteArray m_eingabe; // standard input of the next start
};

tst_Host::Ergebnis tst_Host::starten(const QStringList &argumente, bool bildschirm)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), pfad("daten"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (bildschirm)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZEP_KONTENSTAMM), argumente);
    p.write(m_eingabe);
    p.closeWriteChannel();
    Ergebnis e;
    if (!p.waitForFinished(120000)) {
        p.kill();
        return e;
    }
    e.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.aus = QString::fromUtf8(p.readAllStandardOutput());
    e.fehler = QString::fromUtf8(p.readAllStandardError());
    return e;
}

// A demo database (years 2025 and 2026) with one faulty account in 2033, and an empty one; both
// tell what they hold.
void tst_Host::initTestCase()
{
    Ergebnis e = starten({QStringLiteral("--demo"), pfad("demo.zdb")});
    QCOMPARE(e.code, 0);
    QVERIFY2(e.aus.startsWith(QStringLiteral("Konten je Buchungsjahr: 2025: 314, 2026: 314\n")),
             qPrintable(e.aus));
    e = starten({QStringLiteral("--init"), pfad("leer.zdb")});
    QCOMPARE(e.code, 0);
    QVERIFY2(e.aus.endsWith(QStringLiteral("Zeilen\n")), qPrintable(e.aus));
    auto db = platform::storage::Database::open(pfad("demo.zdb"));
    db->execute(
        QStringLiteral("INSERT INTO ObjKanzleiKontenstamm (KontoNr, KontoJJ, "
                       "KontoBezeichnung, KontoAbrUstProz) VALUES ('12', 2033, 'Kurz', 100)"));
}

void tst_Host::aufruf_data()
{
    QTest::addColumn<QStringList>("argumente"); // "DB" stands for the demo database
    QTest::addColumn<bool>("bildschirm");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("aus"); // expected in standard output; none: nothing there
    QTest::addColumn<QString>("fehler"); // expected in standard error
    const auto zeile = [](const char *name, const QStringList &argumente, bool bildschirm, int code,
                          const QStringList &aus, const QString &fehler) {
        QTest::newRow(name) << argumente << bildschirm << code << aus << fehler;
    };
    zeile("hilfe", {"--help"}, false, 0, {"Aufruf: kontenstamm"}, {});
    zeile("unbekannte Option", {"--gibtsnicht"}, false, 2, {},
          "Unbekannte Option: \"--gibtsnicht\"");
    zeile("Jahr keine Zahl", {"--jahr", "zweitausend"}, false, 2, {}, "zweitausend");
    zeile("Jahr mit Vorzeichen", {"--jahr", "+2026"}, false, 2, {}, "Ungültiges Jahr");
    // A password in the address: blanked in the process list with one warning, and no text
    // shows it, whatever libpq made of the address.
    zeile("Adresse mit Prozent im Kennwort",
          {"pruefen", "2026", "--datenbank", "postgresql://zep:Geheim99%@db/k"}, false, 2, {},
          "Fehler 3155: Die Datenbankadresse ist ungültig.");
    zeile("Adresse mit kaputter IPv6-Adresse",
          {"pruefen", "2026", "--datenbank", "postgresql://zep:Geheim99@[::1/k"}, false, 2, {},
          "Fehler 3155: Die Datenbankadresse ist ungültig.");
    zeile("Server unbekannt",
          {"pruefen", "2026", "--datenbank", "postgresql://zep:Geheim99@server.invalid/k"}, false,
          2, {}, "Fehler 3152: Der Datenbankserver \u201Eserver.invalid\u201C ist nicht bekannt");
    zeile("Port geschlossen",
          {"pruefen", "2026", "--datenbank", "postgresql://zep:Geheim99@127.0.0.1:1/k"}, false, 2,
          {}, "Fehler 3153: Der Datenbankserver \u201E127.0.0.1\u201C antwortet nicht (Port 1)");
    zeile("Werkzeug mit falscher Option", {"pruefen", "2026", "--datenbnak", "k.zdb"}, false, 2, {},
          "Unbekannte Option: \"--datenbnak\"");
    zeile("pruefen leeres Jahr", {"pruefen", "2031", "--datenbank", "DB"}, false, 1, {},
          "Das Buchungsjahr 2031 enthält keine Konten; es wurde nichts geprüft.");
    zeile("export leeres Jahr", {"export", "2031", "leer.csv", "--datenbank", "DB"}, false, 1, {},
          "Das Buchungsjahr 2031 enthält keine Konten");
    zeile("jahreswechsel aus leerem Jahr", {"jahreswechsel", "2031", "2032", "--datenbank", "DB"},
          false, 1, {}, "Das Buchungsjahr 2031 enthält keine Konten");
    zeile("pruefen nennt Seite und Feld wie der Bildschirm",
          {"pruefen", "2033", "--datenbank", "DB"}, false, 1,
          {"Konto 12 | Seite 1 Allgemein | Feld KontoNummer | ",
           "1 Konto des Buchungsjahres 2033 geprüft, 1 fehlerhaft (1 Befund)."},
          {});
    zeile("protokoll listet ein Konto", {"protokoll", "2033", "--konto", "12", "--datenbank", "DB"},
          false, 0, {"| Konto 12 | KontoBezeichnung | (leer) -> Kurz", "im Buchungsjahr 2033."},
          {});
    zeile("protokoll als CSV",
          {"protokoll", "2033", "--seit", "1.1.2020", "--csv", "--datenbank", "DB"}, false, 0,
          {"Zeit;Wer;Arbeitsplatz;Quelle;Jahr;Konto;Feld;Alt;Neu\n",
           ";Bildschirm;2033;12;KontoBezeichnung;;Kurz\n"},
          {});
    zeile("protokoll pruefen", {"protokoll", "pruefen", "--datenbank", "DB"}, false, 0,
          {"Das Änderungsprotokoll ist unversehrt: ", "Letzter Hash: "}, {});
    zeile("protokoll pruefen mit fremdem Hash",
          {"protokoll", "pruefen", "--bis", "00ff", "--datenbank", "DB"}, false, 1,
          {"Letzter Hash: "}, "Der Hash 00ff ist nicht Teil der Kette");
    zeile("pruefen Datenbank fehlt", {"pruefen", "2026", "--datenbank", "/nirgends/k.zdb"}, false,
          2, {}, "Fehler");
    zeile("Bildschirm: Datei fehlt", {"--datenbank", "/nirgends/kanzlei.zdb", "--jahr", "2024"},
          true, 2, {}, "Fehler");
    zeile("Bildschirm: keine Datenbank",
          {"--datenbank", QStringLiteral(ZEP_KONTENSTAMM), "--jahr", "2024"}, true, 2, {},
          "Fehler");
    zeile("Bildschirm: kein Buchungsjahr", {"--datenbank", "LEER"}, true, 2, {},
          "Die Datenbank enthält noch kein Buchungsjahr");
}

void tst_Host::aufruf()
{
    QFETCH(QStringList, argumente);
    QFETCH(bool, bildschirm);
    QFETCH(int, code);
    QFETCH(QStringList, aus);
    QFETCH(QString, fehler);
    argumente.replaceInStrings(QRegularExpression(QStringLiteral("^DB$")), pfad("demo.zdb"));
    argumente.replaceInStrings(QRegularExpression(QStringLiteral("^LEER$")), pfad("leer.zdb"));
    argumente.replaceInStrings(QRegularExpression(QStringLiteral("^leer.csv$")), pfad("leer.csv"));
    const Ergebnis e = starten(argumente, bildschirm);
    QVERIFY2(e.code == code, qPrintable(QString::number(e.code) + ' ' + e.aus + e.fehler));
    if (aus.isEmpty())
        QVERIFY2(e.aus.isEmpty(), qPrintable(e.aus));
    for (const QString &text : aus)
        QVERIFY2(e.aus.contains(text), qPrintable(e.aus));
    QVERIFY2(e.fehler.contains(fehler), qPrintable(e.fehler));
    QVERIFY2(!e.fehler.contains(QLatin1String("Geheim99")), qPrintable(e.fehler));
    QCOMPARE(e.fehler.count(QStringLiteral("Warnung: Die Datenbankadresse auf der Befehlszeile "
                                           "enthält ein Kennwort")),
             argumente.join(u' ').contains(QLatin1String("Geheim99")) ? 1 : 0);
    // Nothing is written for a year without accounts.
    QVERIFY(!QFileInfo::exists(pfad("leer.csv")));
}

// A second --init or --demo on a database leaves it as it was.
void tst_Host::initUeberschreibtNichts()
{
    const auto inhalt = [&] {
        QFile f(pfad("demo.zdb"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray vorher = inhalt();
    QCOMPARE(starten({QStringLiteral("--init"), pfad("demo.zdb")}).code, 2);
    QCOMPARE(starten({QStringLiteral("--demo"), pfad("demo.zdb")}).code, 2);
    QCOMPARE(inhalt(), vorher);
}

void tst_Host::jahreswerkzeugeOhneBildschirm()
{
    const QString demo = pfad("demo.zdb");
    const QStringList db {QStringLiteral("--datenbank"), demo};

    Ergebnis e = starten(QStringList {"pruefen", "2026"} + db);
    QCOMPARE(e.code, 0);
    QVERIFY2(e.aus.contains("Zusammenfassung: 314 Konten des Buchungsjahres 2026 geprüft, 0 "
                            "fehlerhaft (0 Befunde)."),
             qPrintable(e.aus + e.fehler));

    e = starten(QStringList {"jahreswechsel", "2026", "2027", "--vorschau"} + db);
    QCOMPARE(e.code, 0);
    QVERIFY(e.aus.contains("Vorschau: es wurde nichts geschrieben."));
    e = starten(QStringList {"jahreswechsel", "2026", "2027"} + db);
    QVERIFY2(e.aus.contains("314 Konten wurden von 2026 nach 2027 übernommen"), qPrintable(e.aus));
    e = starten(QStringList {"jahreswechsel", "2026", "2027"} + db);
    QVERIFY2(e.aus.contains("0 Konten wurden von 2026 nach 2027 übernommen, 0 Konten haben "
                            "abweichende Definitionen, 314 sind gleich"),
             qPrintable(e.aus));

    const QString csv = pfad("2027.csv");
    e = starten(QStringList {"export", "2027", csv} + db);
    QCOMPARE(e.code, 0);
    e = starten(QStringList {"import", "2030", csv, "--probelauf"} + db);
    QCOMPARE(e.code, 0);
    QVERIFY(e.aus.contains("Probelauf: nichts geschrieben."));
    e = starten(QStringList {"import", "2030", csv} + db);
    QCOMPARE(e.code, 0);
    // A second import finds every account there already: errors, exit code 1, nothing written.
    e = starten(QStringList {"import", "2030", csv} + db);
    QCOMPARE(e.code, 1);
    QVERIFY(e.aus.contains(", Feld KontoNr: Konto 999998 ist im Buchungsjahr 2030 bereits "
                           "vorhanden"));
    e = starten(QStringList {"import", "2030", pfad("fehlt.csv")} + db);
    QCOMPARE(e.code, 1);
    QVERIFY2(e.aus.startsWith("Die Datei " + pfad("fehlt.csv") + " kann nicht gelesen werden"),
             qPrintable(e.aus));

    // Exporting a year without accounts leaves an older file of that name as it was.
    e = starten(QStringList {"export", "2031", csv} + db);
    QCOMPARE(e.code, 1);
    e = starten(QStringList {"import", "2032", csv, "--probelauf"} + db);
    QVERIFY2(e.aus.contains("314 Zeilen gelesen, 0 Fehler"), qPrintable(e.aus));
    e = starten(QStringList {"pruefen", "2026", "--datenbank", "/nirgends/k.zdb"});
    QCOMPARE(e.code, 2);

    // The administrator's console reads, from the command line or standard input, and never
    // writes.
    const auto inhalt = [&] {
        QFile f(demo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray vorher = inhalt();
    e = starten(
        {"sql", demo, "SELECT count(*) AS n FROM ObjKanzleiKontenstamm WHERE KontoJJ = 2030"});
    QCOMPARE(e.code, 0);
    QCOMPARE(e.aus, "n\n314\n");
    m_eingabe = "PRAGMA cipher_version;\nDELETE\n  FROM ObjKanzleiKontenstamm;\nSELECT 7;";
    e = starten({"sql", demo});
    m_eingabe.clear();
    QCOMPARE(e.code, 1);
    QVERIFY2(e.aus.startsWith("cipher_version\n4.") && e.aus.endsWith("7\n7\n"), qPrintable(e.aus));
    QVERIFY2(e.fehler.contains("Fehler 3027") && e.fehler.contains("schreibgeschützt"),
             qPrintable(e.fehler));
    QCOMPARE(inhalt(), vorher);
}

// The summaries speak of one account in the singular.
void tst_Host::einKontoHeisstKonto()
{
    const QString demo = pfad("einzeln.zdb");
    QCOMPARE(starten({QStringLiteral("--init"), demo}).code, 0);
    const QStringList db {QStringLiteral("--datenbank"), demo};
    const QString csv = pfad("ein-konto.csv");
    {
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("KontoNr;KontoBezeichnung\r\n4000;Erlöse\r\n");
    }
    Ergebnis e = starten(QStringList {"import", "2034", csv} + db);
    QVERIFY2(e.aus.contains("1 Zeile gelesen, 0 Fehler; 1 Konto in das Buchungsjahr 2034 "
                            "eingefügt."),
             qPrintable(e.aus + e.fehler));
    e = starten(QStringList {"pruefen", "2034"} + db);
    QVERIFY2(e.aus.contains("1 Konto des Buchungsjahres 2034 geprüft, 0 fehlerhaft (0 Befunde)."),
             qPrintable(e.aus));
    e = starten(QStringList {"export", "2034", csv} + db);
    QVERIFY2(e.aus.contains("1 Konto des Buchungsjahres 2034 nach"), qPrintable(e.aus));
    e = starten(QStringList {"jahreswechsel", "2034", "2035"} + db);
    QVERIFY2(e.aus.contains("1 Konto wurde von 2034 nach 2035 übernommen, 0 Konten haben "
                            "abweichende Definitionen, 0 sind gleich."),
             qPrintable(e.aus));
    e = starten(QStringList {"jahreswechsel", "2034", "2035"} + db);
    QVERIFY2(e.aus.contains("0 Konten wurden von 2034 nach 2035 übernommen, 0 Konten haben "
                            "abweichende Definitionen, 1 ist gleich."),
             qPrintable(e.aus));
}

QTEST_GUILESS_MAIN(tst_Host)
#include "tst_host.moc"
