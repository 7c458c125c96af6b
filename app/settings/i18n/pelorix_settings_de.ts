<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Your pet's name</source>
        <translation>Name deines Haustiers</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>Lauftempo</translation>
    </message>
    <message>
        <source>Behaviour</source>
        <translation>Verhalten</translation>
    </message>
    <message>
        <source>Plays sounds</source>
        <translation>Spielt Töne ab</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>Läuft von selbst umher</translation>
    </message>
    <message>
        <source>Reduce Motion is on, so it stays in place.</source>
        <translation>„Bewegung reduzieren“ ist an, darum bleibt es an seinem Platz.</translation>
    </message>
    <message>
        <source>Sleeps when the computer is idle</source>
        <translation>Schläft, wenn der Computer ruht</translation>
    </message>
    <message>
        <source>Shows over full-screen apps</source>
        <translation>Zeigt sich über Vollbild-Apps</translation>
    </message>
    <message>
        <source>Opens at login</source>
        <translation>Beim Anmelden öffnen</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Mitteilungen</translation>
    </message>
    <message>
        <source>Tell me when a need is low</source>
        <translation>Sag mir, wenn ein Bedürfnis niedrig ist</translation>
    </message>
    <message>
        <source>A notification when your pet is hungry, sleepy, bored, tired, needs the toilet or a bath. It shows through your desktop's notifications.</source>
        <translation>Eine Mitteilung, wenn dein Haustier hungrig, schläfrig, gelangweilt oder müde ist oder aufs Klo oder in die Wanne muss. Sie erscheint über die Mitteilungen deines Desktops.</translation>
    </message>
    <message>
        <source>Your desktop is not showing notifications: no notification service answered.</source>
        <translation>Dein Desktop zeigt keine Mitteilungen: Kein Mitteilungsdienst hat geantwortet.</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>Wetter</translation>
    </message>
    <message>
        <source>Data sources</source>
        <translation>Datenquellen</translation>
    </message>
    <message>
        <source>Up to three times a day the relay finds your area from your internet address and asks a weather service; your computer sends no location. Your pet says how the day will go, and the scene follows the weather.</source>
        <translation>Bis zu dreimal am Tag bestimmt das Relais deine Gegend aus deiner Internetadresse und fragt einen Wetterdienst; dein Computer sendet keinen Standort. Dein Haustier sagt, wie der Tag wird, und die Szene folgt dem Wetter.</translation>
    </message>
    <message>
        <source>Bedtime</source>
        <translation>Schlafenszeit</translation>
    </message>
    <message>
        <source>Goes to bed at bedtime</source>
        <translation>Geht zur Schlafenszeit ins Bett</translation>
    </message>
    <message>
        <source>In the hours you pick, your pet goes to bed by itself when nothing is happening and sleeps until you wake it. Woken, it grumbles for a moment.</source>
        <translation>In den gewählten Stunden geht dein Haustier von selbst ins Bett, wenn nichts los ist, und schläft, bis du es weckst. Geweckt murrt es einen Moment.</translation>
    </message>
    <message>
        <source>Quiet Hours</source>
        <translation>Ruhezeiten</translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation>Ruhezeiten</translation>
    </message>
    <message>
        <source>In the hours you pick, your pet's sounds play softer.</source>
        <translation>In den gewählten Stunden sind die Töne deines Haustiers leiser.</translation>
    </message>
    <message>
        <source>Seasons</source>
        <translation>Jahreszeiten</translation>
    </message>
    <message>
        <source>Your pet feels the cold in winter and the heat in summer. By your region, it guesses your half of the world from your system's region setting.</source>
        <translation>Dein Haustier spürt im Winter die Kälte und im Sommer die Hitze. Nach Region errät es deine Erdhälfte aus der Regionseinstellung deines Systems.</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>Die gewählte Figur wird nicht mehr angeboten, darum ist der Fuchs zurück.</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Figur</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>The dragon grows with care: a few days of it make a young dragon, about three weeks more an adult, about a month more an elder on four legs. A stage it has reached can be picked again.</source>
        <translation>Der Drache wächst mit Pflege: Ein paar Tage davon machen einen jungen Drachen, etwa drei Wochen mehr einen erwachsenen, etwa einen Monat mehr einen alten auf vier Beinen. Eine erreichte Stufe kann wieder gewählt werden.</translation>
    </message>
    <message>
        <source>Characters come in packs. A licensed pack is offered until its licence ends.</source>
        <translation>Figuren kommen in Paketen. Ein lizenziertes Paket wird angeboten, bis seine Lizenz endet.</translation>
    </message>
    <message>
        <source>Wardrobe</source>
        <translation>Garderobe</translation>
    </message>
    <message>
        <source>Every item fits every character.</source>
        <translation>Jedes Teil passt jeder Figur.</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Du</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>Spitzname</translation>
    </message>
    <message>
        <source>Your nickname</source>
        <translation>Dein Spitzname</translation>
    </message>
    <message>
        <source>When you are paired, your friend sees it, with your pet's name, character and colour, the app's version, and whether your pet is awake. Nothing else about you is sent.</source>
        <translation>Wenn ihr gekoppelt seid, sieht ihn dein Freund, dazu Name, Figur und Farbe deines Haustiers, die Version der App und ob dein Haustier wach ist. Sonst wird nichts über dich gesendet.</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Signing in comes in a later version.</source>
        <translation>Anmelden kommt in einer späteren Version.</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Your data</source>
        <translation>Deine Daten</translation>
    </message>
    <message>
        <source>Your profile and settings are kept in the app's own folder on this computer.</source>
        <translation>Dein Profil und deine Einstellungen liegen im eigenen Ordner der App auf diesem Computer.</translation>
    </message>
    <message>
        <source>It also keeps the day your pet moved in, the time you last saw it, and one line for each day: how often you petted it or gave it a treat, which scenes it played when it needed something, whether you woke it at bedtime, and whether the day was celebrated. That is all: dates, that one time and counts. Nothing of what you do on your computer is kept. Your bedtime, quiet hours and choice of seasons are kept with your settings.</source>
        <translation>Sie bewahrt auch den Tag, an dem dein Haustier eingezogen ist, den Zeitpunkt, an dem du es zuletzt gesehen hast, und eine Zeile für jeden Tag: wie oft du es gestreichelt oder ihm ein Leckerli gegeben hast, welche Szenen es gespielt hat, als es etwas brauchte, ob du es zur Schlafenszeit geweckt hast und ob der Tag gefeiert wurde. Das ist alles: Daten, dieser eine Zeitpunkt und Zählungen. Nichts von dem, was du am Computer tust, wird aufbewahrt. Schlafenszeit, Ruhezeiten und deine Wahl der Jahreszeiten liegen bei deinen Einstellungen.</translation>
    </message>
    <message>
        <source>Delete Everything…</source>
        <translation>Alles löschen…</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>Zusammen</translation>
    </message>
    <message>
        <source>Multiplayer</source>
        <translation>Mehrspieler</translation>
    </message>
    <message>
        <source>Partner</source>
        <translation>Partner</translation>
    </message>
    <message>
        <source>Pair…</source>
        <translation>Koppeln…</translation>
    </message>
    <message>
        <source>Unpair</source>
        <translation>Entkoppeln</translation>
    </message>
    <message>
        <source>Unpair?</source>
        <translation>Entkoppeln?</translation>
    </message>
    <message>
        <source>Unpairing works without a connection. Your friend is told as soon as the relay can be reached.</source>
        <translation>Entkoppeln geht auch ohne Verbindung. Dein Freund erfährt es, sobald das Relais erreichbar ist.</translation>
    </message>
    <message>
        <source>The pets stop visiting each other. To play together again, pair again.</source>
        <translation>Die Haustiere besuchen sich nicht mehr. Um wieder zusammen zu spielen, koppelt euch erneut.</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Appear away</source>
        <translation>Abwesend erscheinen</translation>
    </message>
    <message>
        <source>Your friend sees you as offline.</source>
        <translation>Dein Freund sieht dich als offline.</translation>
    </message>
    <message>
        <source>Pause visits</source>
        <translation>Besuche pausieren</translation>
    </message>
    <message>
        <source>No playing together, no scenes and no touches either way. Whatever is playing ends.</source>
        <translation>Kein gemeinsames Spielen, keine Szenen und keine Berührungen in beide Richtungen. Was gerade läuft, endet.</translation>
    </message>
    <message>
        <source>Mute your friend's effects</source>
        <translation>Effekte deines Freundes stummschalten</translation>
    </message>
    <message>
        <source>Your friend's touches, emotes and scenes do not play here.</source>
        <translation>Berührungen, Gesten und Szenen deines Freundes werden hier nicht abgespielt.</translation>
    </message>
    <message>
        <source>Play together without asking</source>
        <translation>Ohne Nachfrage zusammen spielen</translation>
    </message>
    <message>
        <source>When your friend asks to play together, start at once. Pausing visits still wins.</source>
        <translation>Wenn dein Freund fragt, ob ihr zusammen spielt, geht es sofort los. Pausierte Besuche haben Vorrang.</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>Figuren</translation>
    </message>
    <message>
        <source>Every character in this build is the app's own.</source>
        <translation>Jede Figur dieser Version gehört der App selbst.</translation>
    </message>
    <message>
        <source>Usage reports</source>
        <translation>Nutzungsberichte</translation>
    </message>
    <message>
        <source>Send a daily usage report</source>
        <translation>Täglichen Nutzungsbericht senden</translation>
    </message>
    <message>
        <source>Once a day: which settings are on and how often the pet was played with. No name, no address, no time of day.</source>
        <translation>Einmal am Tag: welche Einstellungen an sind und wie oft mit dem Haustier gespielt wurde. Kein Name, keine Adresse, keine Uhrzeit.</translation>
    </message>
    <message>
        <source>Add a random install number</source>
        <translation>Zufällige Installationsnummer hinzufügen</translation>
    </message>
    <message>
        <source>Lets us see whether the pet is still used after a week. The number is made on this computer, tied to nothing else, and forgotten when you turn this off.</source>
        <translation>So sehen wir, ob das Haustier nach einer Woche noch genutzt wird. Die Nummer entsteht auf diesem Computer, hängt an nichts anderem und wird vergessen, wenn du das ausschaltest.</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Automatisch nach Updates suchen</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>This build carries no release notes.</source>
        <translation>Diese Version enthält keine Versionshinweise.</translation>
    </message>
    <message>
        <source>Open Wardrobe…</source>
        <translation>Garderobe öffnen…</translation>
    </message>
    <message>
        <source>The version you have.</source>
        <translation>Deine Version.</translation>
    </message>
</context>
<context>
    <name>Feedback</name>
    <message>
        <source>Send Feedback</source>
        <translation>Feedback senden</translation>
    </message>
    <message>
        <source>It goes to %1, and a person reads every one.</source>
        <translation>Es geht an %1, und ein Mensch liest jede Nachricht.</translation>
    </message>
    <message>
        <source>What is it about?</source>
        <translation>Worum geht es?</translation>
    </message>
    <message>
        <source>Your note</source>
        <translation>Deine Nachricht</translation>
    </message>
    <message>
        <source>Write from the email address you bought with, so the purchase can be found.</source>
        <translation>Schreib von der E-Mail-Adresse, mit der du gekauft hast, damit der Kauf gefunden werden kann.</translation>
    </message>
    <message>
        <source>Add the app's details</source>
        <translation>Angaben zur App hinzufügen</translation>
    </message>
    <message>
        <source>Never your name, your key or your email address.</source>
        <translation>Nie dein Name, dein Schlüssel oder deine E-Mail-Adresse.</translation>
    </message>
    <message>
        <source>No email app opened. Write to %1 from any email address, or copy the text.</source>
        <translation>Keine E-Mail-App hat sich geöffnet. Schreib von einer beliebigen Adresse an %1 oder kopiere den Text.</translation>
    </message>
    <message>
        <source>No email app opened. Copy the text and send it from any email address.</source>
        <translation>Keine E-Mail-App hat sich geöffnet. Kopiere den Text und sende ihn von einer beliebigen Adresse.</translation>
    </message>
    <message>
        <source>Your email app opens with this filled in. Nothing is sent until you send it there.</source>
        <translation>Deine E-Mail-App öffnet sich mit diesen Angaben. Nichts wird gesendet, bis du es dort sendest.</translation>
    </message>
    <message>
        <source>Pick what it is about.</source>
        <translation>Wähle, worum es geht.</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>This build has no feedback address, so no email is written here. Copy the text and send it to whoever gave you Pelorix.</source>
        <translation>Diese Version hat keine Feedback-Adresse, darum wird hier keine E-Mail geschrieben. Kopiere den Text und schicke ihn an die Person, von der du Pelorix hast.</translation>
    </message>
    <message>
        <source>Copy the Text</source>
        <translation>Text kopieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Write the Email</source>
        <translation>E-Mail schreiben</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>Figuren</translation>
    </message>
    <message>
        <source>Wardrobe</source>
        <translation>Garderobe</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>The walking speed: the usual pace</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Schnell</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nichts</translation>
    </message>
    <message>
        <source>Included</source>
        <translation>Enthalten</translation>
    </message>
    <message>
        <source>All day.</source>
        <translation>Den ganzen Tag.</translation>
    </message>
    <message>
        <source>No hours picked.</source>
        <translation>Keine Stunden gewählt.</translation>
    </message>
    <message>
        <source>Off: the hours you picked are kept for when you turn it on.</source>
        <translation>Aus: Die gewählten Stunden bleiben für später erhalten.</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <translation>Version %1 (%2)</translation>
    </message>
    <message>
        <source>Update to %1…</source>
        <translation>Auf %1 aktualisieren…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Updates suchen…</translation>
    </message>
    <message>
        <source>At most once a day the app asks %1 whether a newer version is out, and fetches a new version's notes from it. The request carries the app's version, your system's languages and the address your connection comes from; no identifier. Every update is signed and checked before it is installed.</source>
        <translation>Höchstens einmal am Tag fragt die App %1, ob eine neuere Version da ist, und lädt von dort die Hinweise einer neuen Version. Die Anfrage enthält die Version der App, die Sprachen deines Systems und die Adresse deiner Verbindung; keine Kennung. Jedes Update ist signiert und wird vor der Installation geprüft.</translation>
    </message>
    <message>
        <source>A character I'd like</source>
        <translation>Eine Figur, die ich mir wünsche</translation>
    </message>
    <message>
        <source>A feature I'd like</source>
        <translation>Eine Funktion, die ich mir wünsche</translation>
    </message>
    <message>
        <source>A problem with a payment</source>
        <translation>Ein Problem mit einer Zahlung</translation>
    </message>
    <message>
        <source>Something doesn't work</source>
        <translation>Etwas funktioniert nicht</translation>
    </message>
    <message>
        <source>Something else</source>
        <translation>Etwas anderes</translation>
    </message>
    <message>
        <source>Which animal or character would you like?</source>
        <translation>Welches Tier oder welche Figur wünschst du dir?</translation>
    </message>
    <message>
        <source>What would you like it to do?</source>
        <translation>Was soll es tun können?</translation>
    </message>
    <message>
        <source>What happened with the payment?</source>
        <translation>Was ist mit der Zahlung passiert?</translation>
    </message>
    <message>
        <source>What happened, and what did you expect?</source>
        <translation>Was ist passiert, und was hast du erwartet?</translation>
    </message>
    <message>
        <source>What would you like to tell us?</source>
        <translation>Was möchtest du uns sagen?</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>Zusammen</translation>
    </message>
    <message>
        <source>Not available yet</source>
        <translation>Noch nicht verfügbar</translation>
    </message>
    <message>
        <source>Multiplayer is off</source>
        <translation>Mehrspieler ist aus</translation>
    </message>
    <message>
        <source>Not paired</source>
        <translation>Nicht gekoppelt</translation>
    </message>
    <message>
        <source>You appear away</source>
        <translation>Du erscheinst abwesend</translation>
    </message>
    <message>
        <source>Update the app to connect</source>
        <translation>Aktualisiere die App, um dich zu verbinden</translation>
    </message>
    <message>
        <source>Your friend is here</source>
        <translation>Dein Freund ist da</translation>
    </message>
    <message>
        <source>Your friend's pet is asleep</source>
        <translation>Das Haustier deines Freundes schläft</translation>
    </message>
    <message>
        <source>Your friend is offline</source>
        <translation>Dein Freund ist offline</translation>
    </message>
    <message>
        <source>Cannot reach your friend</source>
        <translation>Dein Freund ist nicht erreichbar</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Verbinden…</translation>
    </message>
    <message>
        <source>When it is on and you are paired, your friend sees whether you are here, asleep or offline.</source>
        <translation>Wenn es an ist und ihr gekoppelt seid, sieht dein Freund, ob du da bist, schläfst oder offline bist.</translation>
    </message>
    <message>
        <source>Multiplayer is not available yet: the relay is not running, so nothing leaves this computer.</source>
        <translation>Mehrspieler ist noch nicht verfügbar: Das Relais läuft nicht, also verlässt nichts diesen Computer.</translation>
    </message>
    <message>
        <source>This computer could not sign the notice that you unpaired, so your friend will not be told.</source>
        <translation>Dieser Computer konnte die Nachricht über das Entkoppeln nicht signieren, darum erfährt dein Freund nichts davon.</translation>
    </message>
    <message>
        <source>A notice that you unpaired is waiting to reach the relay.</source>
        <translation>Eine Nachricht über das Entkoppeln wartet darauf, das Relais zu erreichen.</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Brief</translation>
    </message>
    <message>
        <source>Yarn</source>
        <translation>Wollknäuel</translation>
    </message>
    <message>
        <source>Rose</source>
        <comment>A gift: a single rose, the flower</comment>
        <translation>Rose</translation>
    </message>
    <message>
        <source>A wrapped gift</source>
        <translation>Ein verpacktes Geschenk</translation>
    </message>
    <message>
        <source>Sent: your friend gets it when they are next here.</source>
        <translation>Gesendet: Dein Freund bekommt es, wenn er das nächste Mal da ist.</translation>
    </message>
    <message>
        <source>Sent: the relay hands it to your friend now.</source>
        <translation>Gesendet: Das Relais gibt es deinem Freund jetzt.</translation>
    </message>
    <message>
        <source>Waiting on this computer: the relay is busy, so it is tried again at %1.</source>
        <translation>Wartet auf diesem Computer: Das Relais ist beschäftigt, darum wird es um %1 erneut versucht.</translation>
    </message>
    <message>
        <source>Waiting on this computer: it leaves with the next connection.</source>
        <translation>Wartet auf diesem Computer: Es geht mit der nächsten Verbindung los.</translation>
    </message>
    <message>
        <source>Not sent: your friend has too many waiting.</source>
        <translation>Nicht gesendet: Bei deinem Freund warten schon zu viele.</translation>
    </message>
    <message>
        <source>Not sent now. Check that Multiplayer is on.</source>
        <translation>Jetzt nicht gesendet. Prüfe, ob Mehrspieler an ist.</translation>
    </message>
    <message>
        <source>Pair with a friend to send gifts and letters.</source>
        <translation>Koppel dich mit einem Freund, um Geschenke und Briefe zu senden.</translation>
    </message>
    <message>
        <source>To send one, turn on Multiplayer and wait until the server can be reached.</source>
        <translation>Um etwas zu senden, schalte Mehrspieler ein und warte, bis der Server erreichbar ist.</translation>
    </message>
    <message>
        <source>%1 waiting to leave this computer</source>
        <translation>%1 warten darauf, diesen Computer zu verlassen</translation>
    </message>
    <message>
        <source>Nothing yet. What your friend sends is kept here, on this computer.</source>
        <translation>Noch nichts. Was dein Freund sendet, wird hier aufbewahrt, auf diesem Computer.</translation>
    </message>
    <message>
        <source>Your pet holds one for you: click it to open.</source>
        <translation>Dein Haustier hält etwas für dich: Klicke es an, um es zu öffnen.</translation>
    </message>
    <message>
        <source>It can be sent once the server can be reached again.</source>
        <translation>Es kann gesendet werden, sobald der Server wieder erreichbar ist.</translation>
    </message>
    <message>
        <source>No relay address is set, so nothing leaves this computer. Set one in PELORIX_RELAY_BASE, or as relay/base in ~/.config/pelorix/pelorix.conf, and start the app again.</source>
        <translation>Es ist keine Relais-Adresse festgelegt, darum verlässt nichts diesen Computer. Lege eine in PELORIX_RELAY_BASE fest oder als relay/base in ~/.config/pelorix/pelorix.conf und starte die App neu.</translation>
    </message>
    <message>
        <source>This computer has no audio output: nothing can be heard.</source>
        <translation>Dieser Computer hat keine Audioausgabe: Es ist nichts zu hören.</translation>
    </message>
    <message>
        <source>Open Collection…</source>
        <translation>Sammlung öffnen…</translation>
    </message>
    <message>
        <source>The dragon is free after 24 hours with the fox.</source>
        <translation>Nach 24 Stunden mit dem Fuchs ist der Drache gratis.</translation>
    </message>
    <message>
        <source>The dragon is free now: take it in the Collection.</source>
        <translation>Der Drache ist jetzt gratis: Hol ihn dir in der Sammlung.</translation>
    </message>
</context>
<context>
    <name>GiftsGroup</name>
    <message>
        <source>Gifts and letters</source>
        <translation>Geschenke und Briefe</translation>
    </message>
    <message>
        <source>What to send</source>
        <translation>Was du sendest</translation>
    </message>
    <message>
        <source>A note (optional)</source>
        <translation>Eine Notiz (optional)</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Sending gifts and letters is not available yet: the relay is not running.</source>
        <translation>Geschenke und Briefe senden geht noch nicht: Das Relais läuft nicht.</translation>
    </message>
    <message>
        <source>It waits for your friend and reaches them when they are next here. A note is plain text: a link in it never opens.</source>
        <translation>Es wartet auf deinen Freund und kommt an, wenn er das nächste Mal da ist. Eine Notiz ist reiner Text: Ein Link darin öffnet sich nie.</translation>
    </message>
    <message>
        <source>Sending gifts and letters needs a relay address, and none is set.</source>
        <translation>Zum Senden von Geschenken und Briefen braucht es eine Relais-Adresse, und es ist keine festgelegt.</translation>
    </message>
    <message>
        <source>From your friend</source>
        <translation>Von deinem Freund</translation>
    </message>
    <message>
        <source>Mute notes</source>
        <translation>Notizen stummschalten</translation>
    </message>
    <message>
        <source>Gifts still come, without their words. Notes already kept are forgotten.</source>
        <translation>Geschenke kommen weiter, ohne ihre Worte. Schon aufbewahrte Notizen werden vergessen.</translation>
    </message>
</context>
<context>
    <name>KeepsakeLine</name>
    <message>
        <source>Not opened yet</source>
        <translation>Noch nicht geöffnet</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>AskFirst</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
