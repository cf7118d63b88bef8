<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Clocks</name>
    <message>
        <source>SF</source>
        <translation>SF</translation>
    </message>
    <message>
        <source>NEW YORK</source>
        <translation>NEW YORK</translation>
    </message>
    <message>
        <source>LONDON</source>
        <translation>LONDON</translation>
    </message>
    <message>
        <source>DUBAI</source>
        <translation>DUBAI</translation>
    </message>
    <message>
        <source>TOKYO</source>
        <translation>TOKIO</translation>
    </message>
</context>
<context>
    <name>Console</name>
    <message>
        <source>Console</source>
        <translation>Konsole</translation>
    </message>
    <message>
        <source>CONSOLE</source>
        <translation>KONSOLE</translation>
    </message>
    <message>
        <source>Console transcript</source>
        <translation>Konsolenverlauf</translation>
    </message>
    <message>
        <source>type a command…</source>
        <translation>Befehl eingeben…</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
</context>
<context>
    <name>Link</name>
    <message>
        <source>Checking backup…</source>
        <translation>Sicherung wird geprüft…</translation>
    </message>
    <message>
        <source>Holds 1 file</source>
        <translation>Enthält 1 Datei</translation>
    </message>
    <message>
        <source>Holds %1 files</source>
        <translation>Enthält %1 Dateien</translation>
    </message>
    <message>
        <source>Damaged (%1) — file kept</source>
        <translation>Beschädigt (%1) — Datei behalten</translation>
    </message>
    <message>
        <source>%1s ago</source>
        <translation>vor %1 s</translation>
    </message>
    <message>
        <source>%1 min ago</source>
        <translation>vor %1 min</translation>
    </message>
    <message>
        <source>%1h ago</source>
        <translation>vor %1 h</translation>
    </message>
    <message>
        <source>Couldn&apos;t connect to %1.</source>
        <translation>Verbindung zu %1 fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Couldn&apos;t connect.</source>
        <translation>Verbindung fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Selected %1</source>
        <translation>%1 ausgewählt</translation>
    </message>
    <message>
        <source>Connecting to %1…</source>
        <translation>Verbinde mit %1…</translation>
    </message>
    <message>
        <source>Discovering services on %1…</source>
        <translation>Suche Dienste auf %1…</translation>
    </message>
    <message>
        <source>Connected to %1</source>
        <translation>Verbunden mit %1</translation>
    </message>
    <message>
        <source>Ready.</source>
        <translation>Bereit.</translation>
    </message>
    <message>
        <source>Bluetooth is off.</source>
        <translation>Bluetooth ist aus.</translation>
    </message>
    <message>
        <source>Bluetooth unavailable.</source>
        <translation>Bluetooth nicht verfügbar.</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>Suche läuft…</translation>
    </message>
    <message>
        <source>Disconnecting…</source>
        <translation>Trenne Verbindung…</translation>
    </message>
    <message>
        <source>Bluetooth unavailable — BlueZ is not running.</source>
        <translation>Bluetooth nicht verfügbar — BlueZ läuft nicht.</translation>
    </message>
    <message>
        <source>No Bluetooth adapter found.</source>
        <translation>Kein Bluetooth-Adapter gefunden.</translation>
    </message>
    <message>
        <source>Bluetooth unavailable — this user may not use BlueZ.</source>
        <translation>Bluetooth nicht verfügbar — dieser Benutzer darf BlueZ nicht nutzen.</translation>
    </message>
    <message>
        <source>Connect failed</source>
        <translation>Verbindung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Connect timed out</source>
        <translation>Zeitüberschreitung beim Verbinden</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Keine Verbindung</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
</context>
<context>
    <name>Live</name>
    <message>
        <source>the backup</source>
        <translation>die Sicherung</translation>
    </message>
    <message>
        <source>ENCRYPTED BACKUP</source>
        <translation>VERSCHLÜSSELTE SICHERUNG</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>%1 RESIDENT</source>
        <translation>%1 GELADEN</translation>
    </message>
    <message>
        <source>glm-air · on-device · 0 errors</source>
        <translation>glm-air · lokal · 0 Fehler</translation>
    </message>
    <message>
        <source>%1 models · AES link · encrypted</source>
        <translation>%1 Modelle · AES-Verbindung · verschlüsselt</translation>
    </message>
    <message>
        <source>puck core temperature</source>
        <translation>Kerntemperatur des Pucks</translation>
    </message>
    <message>
        <source>1 / 1 ONLINE</source>
        <translation>1 / 1 ONLINE</translation>
    </message>
    <message>
        <source>Zuve Puck · secure link</source>
        <translation>Zuve Puck · sichere Verbindung</translation>
    </message>
    <message>
        <source>scanning…</source>
        <translation>Suche läuft…</translation>
    </message>
    <message>
        <source>Backed up · your puck&apos;s config is safe on this computer</source>
        <translation>Gesichert · die Konfiguration deines Pucks liegt sicher auf diesem Computer</translation>
    </message>
    <message>
        <source>Backup failed — try again</source>
        <translation>Sicherung fehlgeschlagen — erneut versuchen</translation>
    </message>
    <message>
        <source>Backup failed — connect your puck to try again</source>
        <translation>Sicherung fehlgeschlagen — verbinde deinen Puck und versuche es erneut</translation>
    </message>
    <message>
        <source>Pull your puck&apos;s encrypted config &amp; state to this device</source>
        <translation>Verschlüsselte Konfiguration &amp; Zustand deines Pucks auf dieses Gerät holen</translation>
    </message>
    <message>
        <source>connect your puck to back it up</source>
        <translation>verbinde deinen Puck, um ihn zu sichern</translation>
    </message>
    <message>
        <source>BACKING UP…</source>
        <translation>SICHERE…</translation>
    </message>
    <message>
        <source>BACK UP NOW</source>
        <translation>JETZT SICHERN</translation>
    </message>
    <message>
        <source>on-device models</source>
        <translation>lokale Modelle</translation>
    </message>
    <message>
        <source>3 resident</source>
        <translation>3 geladen</translation>
    </message>
    <message>
        <source>puck temp</source>
        <translation>Puck-Temperatur</translation>
    </message>
    <message>
        <source>memory</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>AES link</source>
        <translation>AES-Verbindung</translation>
    </message>
    <message>
        <source>encrypted</source>
        <translation>verschlüsselt</translation>
    </message>
    <message>
        <source>SIGNALS</source>
        <translation>SIGNALE</translation>
    </message>
    <message>
        <source>MODEL WATCH</source>
        <translation>MODELLE</translation>
    </message>
    <message>
        <source>PUCK FLEET</source>
        <translation>PUCK-FLOTTE</translation>
    </message>
    <message>
        <source>APPROVALS</source>
        <translation>FREIGABEN</translation>
    </message>
    <message>
        <source>ON-DEVICE</source>
        <translation>LOKAL</translation>
    </message>
    <message>
        <source>THERMAL</source>
        <translation>TEMPERATUR</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>3 NEW</source>
        <translation>3 NEU</translation>
    </message>
    <message>
        <source>2 flagged for you · Decoder replied</source>
        <translation>2 für dich markiert · Decoder hat geantwortet</translation>
    </message>
    <message>
        <source>2 PENDING</source>
        <translation>2 OFFEN</translation>
    </message>
    <message>
        <source>ship-gate review · your call</source>
        <translation>Release-Prüfung · deine Entscheidung</translation>
    </message>
    <message>
        <source>THE MIND — LIVE CONVERSATION</source>
        <translation>DER GEIST — LIVE-GESPRÄCH</translation>
    </message>
    <message>
        <source>LATEST NEWS</source>
        <translation>NEUESTE MELDUNGEN</translation>
    </message>
    <message>
        <source>BREAKING</source>
        <translation>EILMELDUNG</translation>
    </message>
    <message>
        <source>Secure link reveal</source>
        <translation>Sichere Verbindung wird enthüllt</translation>
    </message>
    <message>
        <source>BLE SECURE LINK ESTABLISHED · REVEALING YOUR ROOM</source>
        <translation>SICHERE BLE-VERBINDUNG STEHT · DEIN RAUM WIRD ENTHÜLLT</translation>
    </message>
    <message>
        <source>No program to show folders — %1 is at %2</source>
        <translation>Kein Programm zum Anzeigen von Ordnern — %1 liegt unter %2</translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message>
        <source>Show %1</source>
        <translation>%1 zeigen</translation>
    </message>
    <message>
        <source>the puck</source>
        <translation>den Puck</translation>
    </message>
    <message>
        <source>1 file sent to %1</source>
        <translation>1 Datei an %1 gesendet</translation>
    </message>
    <message>
        <source>%1 files sent to %2</source>
        <translation>%1 Dateien an %2 gesendet</translation>
    </message>
    <message>
        <source> (and %1 more failed)</source>
        <translation> (und %1 weitere fehlgeschlagen)</translation>
    </message>
    <message>
        <source>Upload failed: %1</source>
        <translation>Hochladen fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Backup saved</source>
        <translation>Sicherung gespeichert</translation>
    </message>
    <message>
        <source>the puck went away before it was complete</source>
        <translation>der Puck war weg, bevor sie vollständig war</translation>
    </message>
    <message>
        <source>Backup failed: %1</source>
        <translation>Sicherung fehlgeschlagen: %1</translation>
    </message>
</context>
<context>
    <name>Panels</name>
    <message>
        <source>Device key</source>
        <translation>Geräteschlüssel</translation>
    </message>
    <message>
        <source>moments ago</source>
        <translation>gerade eben</translation>
    </message>
    <message>
        <source>Account key</source>
        <translation>Kontoschlüssel</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>gestern</translation>
    </message>
    <message>
        <source>No initials</source>
        <translation>Keine Initialen</translation>
    </message>
    <message>
        <source>Initials %1</source>
        <translation>Initialen %1</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Identity and signing keys associated with this puck pairing.</source>
        <translation>Identität und Signaturschlüssel dieser Puck-Kopplung.</translation>
    </message>
    <message>
        <source>Display Name</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>Signing keys</source>
        <translation>Signaturschlüssel</translation>
    </message>
    <message>
        <source>Conversation Core</source>
        <translation>Gesprächskern</translation>
    </message>
    <message>
        <source>Qwen2.5-7B Q4_K_M — primary chat + reasoning.</source>
        <translation>Qwen2.5-7B Q4_K_M — Haupt-Chat + Schlussfolgern.</translation>
    </message>
    <message>
        <source>Speech to Text</source>
        <translation>Sprache zu Text</translation>
    </message>
    <message>
        <source>faster-whisper int8 GPU.</source>
        <translation>faster-whisper int8 GPU.</translation>
    </message>
    <message>
        <source>Voice (Piper)</source>
        <translation>Stimme (Piper)</translation>
    </message>
    <message>
        <source>Trained Piper ONNX voice model.</source>
        <translation>Trainiertes Piper-ONNX-Stimmmodell.</translation>
    </message>
    <message>
        <source>Memory Index</source>
        <translation>Gedächtnisindex</translation>
    </message>
    <message>
        <source>FAISS semantic store with daily ruminations.</source>
        <translation>Semantischer FAISS-Speicher mit täglichen Reflexionen.</translation>
    </message>
    <message>
        <source>News Poller</source>
        <translation>Nachrichtenabruf</translation>
    </message>
    <message>
        <source>23-category RSS aggregator, 5-minute cadence.</source>
        <translation>RSS-Aggregator mit 23 Kategorien, alle 5 Minuten.</translation>
    </message>
    <message>
        <source>Telegram Socialite</source>
        <translation>Telegram Socialite</translation>
    </message>
    <message>
        <source>Group bot interjections (RTX-side).</source>
        <translation>Einwürfe des Gruppen-Bots (RTX-seitig).</translation>
    </message>
    <message>
        <source>AI Modules</source>
        <translation>KI-Module</translation>
    </message>
    <message>
        <source>Toggle the cognitive subsystems running on the puck.</source>
        <translation>Kognitive Subsysteme auf dem Puck ein- und ausschalten.</translation>
    </message>
    <message>
        <source>Local Only</source>
        <translation>Nur lokal</translation>
    </message>
    <message>
        <source>All inference, audio, and memory stay on the puck.</source>
        <translation>Inferenz, Audio und Gedächtnis bleiben auf dem Puck.</translation>
    </message>
    <message>
        <source>Encrypted Storage</source>
        <translation>Verschlüsselter Speicher</translation>
    </message>
    <message>
        <source>LUKS-backed volumes; per-key envelope.</source>
        <translation>LUKS-Volumes; eigene Hülle je Schlüssel.</translation>
    </message>
    <message>
        <source>Zero Telemetry</source>
        <translation>Keine Telemetrie</translation>
    </message>
    <message>
        <source>No external phone-home. Logs stay device-local.</source>
        <translation>Kein Nach-Hause-Telefonieren. Protokolle bleiben auf dem Gerät.</translation>
    </message>
    <message>
        <source>Local-only inference</source>
        <translation>Nur lokale Inferenz</translation>
    </message>
    <message>
        <source>Disable cloud fallback for chat and STT.</source>
        <translation>Kein Cloud-Ausweichen für Chat und Spracherkennung.</translation>
    </message>
    <message>
        <source>Encrypt at rest</source>
        <translation>Ruhende Daten verschlüsseln</translation>
    </message>
    <message>
        <source>AES-256 on /data, transparent.</source>
        <translation>AES-256 auf /data, transparent.</translation>
    </message>
    <message>
        <source>Anonymous telemetry</source>
        <translation>Anonyme Telemetrie</translation>
    </message>
    <message>
        <source>Crash + perf counters only. No content.</source>
        <translation>Nur Absturz- und Leistungszähler. Keine Inhalte.</translation>
    </message>
    <message>
        <source>Require PIN to pair</source>
        <translation>PIN zum Koppeln verlangen</translation>
    </message>
    <message>
        <source>BLE pairing prompts for puck PIN.</source>
        <translation>BLE-Kopplung fragt nach der PIN des Pucks.</translation>
    </message>
    <message>
        <source>Data Security</source>
        <translation>Datensicherheit</translation>
    </message>
    <message>
        <source>Where your data lives, and who can touch it.</source>
        <translation>Wo deine Daten liegen und wer an sie herankommt.</translation>
    </message>
    <message>
        <source>Policies</source>
        <translation>Richtlinien</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>tokens</source>
        <translation>Tokens</translation>
    </message>
    <message>
        <source>This week</source>
        <translation>Diese Woche</translation>
    </message>
    <message>
        <source>Files RAG</source>
        <translation>RAG-Dateien</translation>
    </message>
    <message>
        <source>ingested</source>
        <translation>aufgenommen</translation>
    </message>
    <message>
        <source>Queries</source>
        <translation>Anfragen</translation>
    </message>
    <message>
        <source>answered</source>
        <translation>beantwortet</translation>
    </message>
    <message>
        <source>rising</source>
        <translation>steigend</translation>
    </message>
    <message>
        <source>falling</source>
        <translation>fallend</translation>
    </message>
    <message>
        <source>steady</source>
        <translation>gleichbleibend</translation>
    </message>
    <message>
        <source>today</source>
        <translation>heute</translation>
    </message>
    <message>
        <source>%1 days ago</source>
        <translation>vor %1 Tagen</translation>
    </message>
    <message>
        <source>%1 %2 tokens</source>
        <translation>%1 %2 Tokens</translation>
    </message>
    <message>
        <source>7-day usage</source>
        <translation>Nutzung über 7 Tage</translation>
    </message>
    <message>
        <source>Ledger Usage</source>
        <translation>Verbrauch</translation>
    </message>
    <message>
        <source>Tokens consumed, files ingested, queries served.</source>
        <translation>Verbrauchte Tokens, aufgenommene Dateien, beantwortete Anfragen.</translation>
    </message>
    <message>
        <source>Zuve Core</source>
        <translation>Zuve Core</translation>
    </message>
    <message>
        <source>BLE transfer stability and discovery hardening.</source>
        <translation>Stabilere BLE-Übertragung und robustere Gerätesuche.</translation>
    </message>
    <message>
        <source>Speech Models</source>
        <translation>Sprachmodelle</translation>
    </message>
    <message>
        <source>Improved diarization and noise robustness.</source>
        <translation>Bessere Sprechertrennung und Störgeräuschfestigkeit.</translation>
    </message>
    <message>
        <source>RAG Index</source>
        <translation>RAG-Index</translation>
    </message>
    <message>
        <source>Faster ingestion, lower memory footprint.</source>
        <translation>Schnellere Aufnahme, weniger Speicherbedarf.</translation>
    </message>
    <message>
        <source>Not checked — no puck connected. Connect one and check again.</source>
        <translation>Nicht geprüft — kein Puck verbunden. Verbinde einen und prüfe erneut.</translation>
    </message>
    <message>
        <source>Checked at %1. The patches listed are the newest known.</source>
        <translation>Geprüft um %1. Die aufgeführten Patches sind die neuesten bekannten.</translation>
    </message>
    <message>
        <source>Wait until the puck is connected to install updates</source>
        <translation>Warte, bis der Puck verbunden ist, um Updates zu installieren</translation>
    </message>
    <message>
        <source>Turn Bluetooth on and connect a puck to install updates</source>
        <translation>Schalte Bluetooth ein und verbinde einen Puck, um Updates zu installieren</translation>
    </message>
    <message>
        <source>Bluetooth cannot be used here, so no puck can take updates</source>
        <translation>Bluetooth ist hier nicht nutzbar, daher kann kein Puck Updates erhalten</translation>
    </message>
    <message>
        <source>Connect a puck to install updates</source>
        <translation>Verbinde einen Puck, um Updates zu installieren</translation>
    </message>
    <message>
        <source>This puck offers no installer over the link yet. Nothing was sent.</source>
        <translation>Dieser Puck bietet noch keine Installation über die Verbindung an. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>INSTALL VIA BLUETOOTH</source>
        <translation>PER BLUETOOTH INSTALLIEREN</translation>
    </message>
    <message>
        <source>INSTALL VIA BLUETOOTH (%1)</source>
        <translation>PER BLUETOOTH INSTALLIEREN (%1)</translation>
    </message>
    <message>
        <source>RELEASE NOTES</source>
        <translation>VERSIONSHINWEISE</translation>
    </message>
    <message>
        <source>RELEASE NOTES (%1)</source>
        <translation>VERSIONSHINWEISE (%1)</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>Signed software patches. Pushed to the puck over BLE.</source>
        <translation>Signierte Software-Patches. Per BLE auf den Puck übertragen.</translation>
    </message>
    <message>
        <source>CHECK</source>
        <translation>PRÜFEN</translation>
    </message>
</context>
<context>
    <name>Sections</name>
    <message>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Console</source>
        <translation>Konsole</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Übertragung</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>AI Modules</source>
        <translation>KI-Module</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Ledger Usage</source>
        <translation>Verbrauch</translation>
    </message>
    <message>
        <source>Data Security</source>
        <translation>Datensicherheit</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source> — idle %1</source>
        <translation> — inaktiv seit %1</translation>
    </message>
    <message>
        <source>No puck connected</source>
        <translation>Kein Puck verbunden</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Idle %1</source>
        <translation>Inaktiv seit %1</translation>
    </message>
    <message>
        <source>There is no log of this run to open</source>
        <translation>Für diesen Lauf gibt es kein Protokoll zum Öffnen</translation>
    </message>
    <message>
        <source>No program to open files — the log is at %1</source>
        <translation>Kein Programm zum Öffnen von Dateien — das Protokoll liegt unter %1</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>Bereiche</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>SECURE LINK · AES-CCM</source>
        <translation>SICHERE VERBINDUNG · AES-CCM</translation>
    </message>
    <message>
        <source>VOICE AUTHENTICATION</source>
        <translation>STIMMPRÜFUNG</translation>
    </message>
    <message>
        <source>IDENTITY CONFIRMED</source>
        <translation>IDENTITÄT BESTÄTIGT</translation>
    </message>
    <message>
        <source>LINK SEVERED</source>
        <translation>VERBINDUNG GEKAPPT</translation>
    </message>
    <message>
        <source>UNLOCK &amp; RESUME</source>
        <translation>ENTSPERREN &amp; FORTSETZEN</translation>
    </message>
    <message>
        <source>SECURED</source>
        <translation>GESICHERT</translation>
    </message>
    <message>
        <source>MICROPHONE &amp; SPEAKER OFF · NOTHING IS HEARD</source>
        <translation>MIKROFON &amp; LAUTSPRECHER AUS · NICHTS WIRD GEHÖRT</translation>
    </message>
    <message>
        <source>SYNCING…</source>
        <translation>SYNCHRONISIERE…</translation>
    </message>
    <message>
        <source>BUILD v33</source>
        <translation>BUILD v33</translation>
    </message>
    <message>
        <source>initializing... standby for puck detection</source>
        <translation>initialisiere... warte auf Puck-Erkennung</translation>
    </message>
    <message>
        <source>scanning for your puck...</source>
        <translation>suche deinen Puck...</translation>
    </message>
    <message>
        <source>1 puck detected — select</source>
        <translation>1 Puck gefunden — auswählen</translation>
    </message>
    <message>
        <source>%1 pucks detected — select</source>
        <translation>%1 Pucks gefunden — auswählen</translation>
    </message>
    <message>
        <source>connecting &amp; syncing now...</source>
        <translation>verbinde &amp; synchronisiere...</translation>
    </message>
    <message>
        <source>voice authentication</source>
        <translation>stimmprüfung</translation>
    </message>
    <message>
        <source>identity confirmed · welcome back</source>
        <translation>identität bestätigt · willkommen zurück</translation>
    </message>
    <message>
        <source>checking bluetooth...</source>
        <translation>prüfe bluetooth...</translation>
    </message>
    <message>
        <source>CHECKING BLUETOOTH…</source>
        <translation>PRÜFE BLUETOOTH…</translation>
    </message>
    <message>
        <source>no puck found yet — still scanning...</source>
        <translation>noch kein Puck gefunden — suche weiter...</translation>
    </message>
    <message>
        <source>NO PUCK FOUND YET · STILL SCANNING…</source>
        <translation>NOCH KEIN PUCK GEFUNDEN · SUCHE WEITER…</translation>
    </message>
    <message>
        <source>SCANNING FOR PUCKS…</source>
        <translation>SUCHE PUCKS…</translation>
    </message>
    <message>
        <source>Continue without a puck</source>
        <translation>Ohne Puck fortfahren</translation>
    </message>
    <message>
        <source>Start-up</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>0 BYTES LEFT THE ROOM</source>
        <translation>0 BYTES HABEN DEN RAUM VERLASSEN</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Queued</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Sending</source>
        <translation>Sendet</translation>
    </message>
    <message>
        <source>Finalizing</source>
        <translation>Abschluss</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Failed — %1</source>
        <translation>Fehlgeschlagen — %1</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>Dateien hier ablegen</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>Loslassen zum Hinzufügen</translation>
    </message>
    <message>
        <source>Nothing added — folders and device files can&apos;t be sent</source>
        <translation>Nichts hinzugefügt — Ordner und Gerätedateien können nicht gesendet werden</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove %1</source>
        <translation>%1 entfernen</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>No pucks visible. Toggle Transfer Mode on the puck&apos;s settings watchface.</source>
        <translation>Keine Pucks sichtbar. Schalte auf dem Einstellungs-Zifferblatt des Pucks den Übertragungsmodus ein.</translation>
    </message>
    <message>
        <source>Pucks nearby</source>
        <translation>Pucks in der Nähe</translation>
    </message>
    <message>
        <source>Scanning</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Neu suchen</translation>
    </message>
    <message>
        <source>Hashing… %1 %</source>
        <translation>Prüfsumme… %1 %</translation>
    </message>
    <message>
        <source>UPLOAD TO </source>
        <translation>SENDEN AN </translation>
    </message>
    <message>
        <source>UPLOADING…</source>
        <translation>SENDE…</translation>
    </message>
    <message>
        <source>UPLOAD</source>
        <translation>SENDEN</translation>
    </message>
    <message>
        <source>CLEAR</source>
        <translation>LEEREN</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Übertragung</translation>
    </message>
    <message>
        <source>Pick a puck, drop files, hit upload.</source>
        <translation>Puck wählen, Dateien ablegen, senden.</translation>
    </message>
</context>
<context>
    <name>Voice</name>
    <message>
        <source>the speech model could not be loaded</source>
        <translation>das Sprachmodell konnte nicht geladen werden</translation>
    </message>
    <message>
        <source>Asked: “%1”</source>
        <translation>Gefragt: „%1“</translation>
    </message>
    <message>
        <source>Microphone access</source>
        <translation>Mikrofonzugriff</translation>
    </message>
    <message>
        <source>LOCK</source>
        <translation>SPERREN</translation>
    </message>
    <message>
        <source>SEVER LINK</source>
        <translation>TRENNEN</translation>
    </message>
    <message>
        <source>ZUVE SPEAKING</source>
        <translation>ZUVE SPRICHT</translation>
    </message>
    <message>
        <source>LISTENING</source>
        <translation>HÖRT ZU</translation>
    </message>
    <message>
        <source>IDLE</source>
        <translation>BEREIT</translation>
    </message>
    <message>
        <source>Turn the microphone off</source>
        <translation>Mikrofon ausschalten</translation>
    </message>
    <message>
        <source>Turn the microphone on</source>
        <translation>Mikrofon einschalten</translation>
    </message>
    <message>
        <source>NO MIC</source>
        <translation>KEIN MIKRO</translation>
    </message>
    <message>
        <source>MIC OFF</source>
        <translation>MIKRO AUS</translation>
    </message>
    <message>
        <source>No microphone — check the sound settings</source>
        <translation>Kein Mikrofon — prüfe die Toneinstellungen</translation>
    </message>
    <message>
        <source>Microphone off — turn it on to talk to Zuve</source>
        <translation>Mikrofon aus — schalte es ein, um mit Zuve zu sprechen</translation>
    </message>
    <message>
        <source>Listening — speak to Zuve</source>
        <translation>Hört zu — sprich mit Zuve</translation>
    </message>
    <message>
        <source>Zuve is answering</source>
        <translation>Zuve antwortet</translation>
    </message>
    <message>
        <source>Not listening</source>
        <translation>Hört nicht zu</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>ZUVE CONNECT</source>
        <translation>ZUVE CONNECT</translation>
    </message>
    <message>
        <source>Zuve needs your microphone and speech recognition to listen and respond.
Speech is processed on this computer — nothing leaves the device.</source>
        <translation>Zuve braucht dein Mikrofon und die Spracherkennung, um zuzuhören und zu antworten.
Sprache wird auf diesem Computer verarbeitet — nichts verlässt das Gerät.</translation>
    </message>
    <message>
        <source>Zuve needs Microphone and Speech Recognition to hear you.
Turn on a microphone for ZireDozever in Sound Settings, then continue.</source>
        <translation>Zuve braucht Mikrofon und Spracherkennung, um dich zu hören.
Schalte in den Toneinstellungen ein Mikrofon für ZireDozever ein und fahre dann fort.</translation>
    </message>
    <message>
        <source>Grant access</source>
        <translation>Zugriff erlauben</translation>
    </message>
    <message>
        <source>Waiting for your approval…</source>
        <translation>Warte auf deine Zustimmung…</translation>
    </message>
    <message>
        <source>Open Sound Settings</source>
        <translation>Toneinstellungen öffnen</translation>
    </message>
    <message>
        <source>I&apos;ve enabled it — continue</source>
        <translation>Ist eingeschaltet — weiter</translation>
    </message>
    <message>
        <source>(enable the microphone in Sound Settings)</source>
        <translation>(schalte das Mikrofon in den Toneinstellungen ein)</translation>
    </message>
    <message>
        <source>(microphone unavailable)</source>
        <translation>(Mikrofon nicht verfügbar)</translation>
    </message>
</context>
<context>
    <name>zd::RunLogButton</name>
    <message>
        <source>Open this run&apos;s log</source>
        <translation>Protokoll dieses Laufs öffnen</translation>
    </message>
</context>
</TS>
