<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Menu</name>
    <message>
        <source>%1%</source>
        <extracomment>A percentage in the menu (a need's level, the volume): %1 is the number; put the sign and any space as your language writes them</extracomment>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Accessory</source>
        <translation>Accessoire</translation>
    </message>
    <message>
        <source>Adult dragon</source>
        <translation>Erwachsener Drache</translation>
    </message>
    <message>
        <source>All Settings…</source>
        <translation>Alle Einstellungen…</translation>
    </message>
    <message>
        <source>Amber</source>
        <translation>Bernstein</translation>
    </message>
    <message>
        <source>Asleep</source>
        <translation>Schläft</translation>
    </message>
    <message>
        <source>Awake</source>
        <translation>Wach</translation>
    </message>
    <message>
        <source>Bath</source>
        <extracomment>A need's bar in the menu: having a bath</extracomment>
        <translation>Bad</translation>
    </message>
    <message>
        <source>Bedtime %1 · Quiet %2</source>
        <translation>Schlafenszeit %1 · Ruhe %2</translation>
    </message>
    <message>
        <source>Bedtime %1 · Quiet hours off</source>
        <translation>Schlafenszeit %1 · Ruhezeiten aus</translation>
    </message>
    <message>
        <source>Bedtime and quiet hours are off</source>
        <translation>Schlafenszeit und Ruhezeiten sind aus</translation>
    </message>
    <message>
        <source>Bedtime off · Quiet %1</source>
        <translation>Schlafenszeit aus · Ruhe %1</translation>
    </message>
    <message>
        <source>Behavior &amp; Schedule</source>
        <translation>Verhalten &amp; Zeitplan</translation>
    </message>
    <message>
        <source>Bell collar</source>
        <translation>Glöckchenhalsband</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Beides</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unterteil</translation>
    </message>
    <message>
        <source>Bow</source>
        <translation>Schleife</translation>
    </message>
    <message>
        <source>By my region</source>
        <translation>Nach meiner Region</translation>
    </message>
    <message>
        <source>Chaotic Goose</source>
        <translation>Chaos-Gans</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Updates suchen…</translation>
    </message>
    <message>
        <source>Click a card to send</source>
        <translation>Klicke auf eine Karte, um es hinzuschicken</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Copycat</source>
        <extracomment>A game's card in the menu: the pet shows touches, the person does them back</extracomment>
        <translation>Nachmachen</translation>
    </message>
    <message>
        <source>Coral</source>
        <translation>Koralle</translation>
    </message>
    <message>
        <source>Crown</source>
        <translation>Krone</translation>
    </message>
    <message>
        <source>Day %1 with you</source>
        <translation>Tag %1 bei dir</translation>
    </message>
    <message>
        <source>Do its touches back, in order</source>
        <extracomment>Tooltip on the Copycat card in the menu</extracomment>
        <translation>Mach seine Berührungen der Reihe nach nach</translation>
    </message>
    <message>
        <source>Dock</source>
        <translation>Dock</translation>
    </message>
    <message>
        <source>Dragon</source>
        <translation>Drache</translation>
    </message>
    <message>
        <source>Dragon hatchling</source>
        <translation>Drachenküken</translation>
    </message>
    <message>
        <source>EXP</source>
        <extracomment>The pet's experience bar in the menu, as in games: care toward the next stage</extracomment>
        <translation>EP</translation>
    </message>
    <message>
        <source>Elder dragon</source>
        <translation>Alter Drache</translation>
    </message>
    <message>
        <source>Fast</source>
        <extracomment>The walking speed: quick</extracomment>
        <translation>Schnell</translation>
    </message>
    <message>
        <source>Feedback</source>
        <extracomment>The menu's button and its window: write to support</extracomment>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Feels like %1</source>
        <translation>Gefühlt %1</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>Füße</translation>
    </message>
    <message>
        <source>Fetch</source>
        <extracomment>A game's card in the menu: throw a ball, the pet brings it back</extracomment>
        <translation>Apportieren</translation>
    </message>
    <message>
        <source>First times %1/%2</source>
        <extracomment>The care bar's tooltip: care from things done for the first time today, of its daily ceiling</extracomment>
        <translation>Erste Male %1/%2</translation>
    </message>
    <message>
        <source>Fly Chase</source>
        <extracomment>A game's card in the menu, for a pet that flies: it chases a fly through the air</extracomment>
        <translation>Fliegenjagd</translation>
    </message>
    <message>
        <source>Food</source>
        <extracomment>A need's bar in the menu: eating</extracomment>
        <translation>Essen</translation>
    </message>
    <message>
        <source>Fox</source>
        <translation>Fuchs</translation>
    </message>
    <message>
        <source>Fun</source>
        <extracomment>A need's bar in the menu: playing, the television</extracomment>
        <translation>Spaß</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Spiele</translation>
    </message>
    <message>
        <source>Games %1/%2</source>
        <extracomment>The care bar's tooltip: care from games played today, of its daily ceiling</extracomment>
        <translation>Spiele %1/%2</translation>
    </message>
    <message>
        <source>Gift sack</source>
        <extracomment>A wardrobe item: Santa's sack with presents, carried on the back</extracomment>
        <translation>Geschenkesack</translation>
    </message>
    <message>
        <source>Glasses</source>
        <translation>Brille</translation>
    </message>
    <message>
        <source>Goes to bed at bedtime</source>
        <translation>Geht zur Schlafenszeit ins Bett</translation>
    </message>
    <message>
        <source>Grow</source>
        <translation>Wachsen</translation>
    </message>
    <message>
        <source>HP</source>
        <extracomment>The pet's health bar in the menu, as in games</extracomment>
        <translation>KP</translation>
    </message>
    <message>
        <source>Head</source>
        <translation>Kopf</translation>
    </message>
    <message>
        <source>Help</source>
        <extracomment>Settings' tab and the menu's button: how to play, short</extracomment>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Versteckt</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Verstecken</translation>
    </message>
    <message>
        <source>Hide and Seek</source>
        <extracomment>A game's card in the menu: the pet hides behind a prop, the person finds it</extracomment>
        <translation>Verstecken</translation>
    </message>
    <message>
        <source>High %1, low %2</source>
        <translation>Höchstwert %1, Tiefstwert %2</translation>
    </message>
    <message>
        <source>Holly wreath</source>
        <extracomment>A wardrobe item: a holly wreath with red berries worn round the neck</extracomment>
        <translation>Stechpalmenkranz</translation>
    </message>
    <message>
        <source>It chases a fly in the air; will it catch it?</source>
        <extracomment>Tooltip on the Fly Chase card in the menu</extracomment>
        <translation>Es jagt eine Fliege in der Luft – fängt es sie?</translation>
    </message>
    <message>
        <source>It hides; click it to find it</source>
        <extracomment>Tooltip on the Hide and Seek card in the menu</extracomment>
        <translation>Es versteckt sich; klick es an, um es zu finden</translation>
    </message>
    <message>
        <source>Knit scarf</source>
        <extracomment>A wardrobe item: a chunky striped knitted scarf</extracomment>
        <translation>Strickschal</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <source>Lv %1</source>
        <extracomment>The pet's level beside the EXP bar in the menu, as in games</extracomment>
        <translation>St. %1</translation>
    </message>
    <message>
        <source>Max</source>
        <extracomment>The EXP bar in the menu at the last stage: fully grown</extracomment>
        <translation>Max</translation>
    </message>
    <message>
        <source>Menu Bar</source>
        <translation>Menüleiste</translation>
    </message>
    <message>
        <source>Mint</source>
        <translation>Minze</translation>
    </message>
    <message>
        <source>Move the app to your Applications folder to get updates.</source>
        <translation>Verschiebe die App in deinen Programme-Ordner, um Updates zu erhalten.</translation>
    </message>
    <message>
        <source>Mute Sounds</source>
        <translation>Töne stumm schalten</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Needs</source>
        <translation>Bedürfnisse</translation>
    </message>
    <message>
        <source>Needs %1/%2</source>
        <extracomment>The care bar's tooltip: care from needs seen to today, of its daily ceiling</extracomment>
        <translation>Bedürfnisse %1/%2</translation>
    </message>
    <message>
        <source>No seasons</source>
        <translation>Keine Jahreszeiten</translation>
    </message>
    <message>
        <source>Normal</source>
        <extracomment>The walking speed: the usual pace</extracomment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Northern Hemisphere</source>
        <translation>Nordhalbkugel</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Ozean</translation>
    </message>
    <message>
        <source>On your desktop</source>
        <translation>Auf deinem Schreibtisch</translation>
    </message>
    <message>
        <source>Out of sight</source>
        <translation>Außer Sicht</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Paused: the last two launches did not finish</source>
        <translation>Angehalten: Die letzten zwei Starts wurden nicht beendet</translation>
    </message>
    <message>
        <source>Paused: the scene stopped three times in a minute</source>
        <translation>Angehalten: Die Szene ist dreimal in einer Minute stehen geblieben</translation>
    </message>
    <message>
        <source>Pet</source>
        <translation>Haustier</translation>
    </message>
    <message>
        <source>Petting %1/%2</source>
        <extracomment>The care bar's tooltip: care from petting and treats today, of its daily ceiling</extracomment>
        <translation>Streicheln %1/%2</translation>
    </message>
    <message>
        <source>Pick up the ball and throw it</source>
        <extracomment>Tooltip on the Fetch card in the menu</extracomment>
        <translation>Heb den Ball auf und wirf ihn</translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation>Ruhezeiten</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Red nose</source>
        <extracomment>A wardrobe item: a round, glowing red nose</extracomment>
        <translation>Rote Nase</translation>
    </message>
    <message>
        <source>Reindeer antlers</source>
        <extracomment>A wardrobe item: reindeer antlers on a band, with little bells</extracomment>
        <translation>Rentiergeweih</translation>
    </message>
    <message>
        <source>Rest</source>
        <extracomment>A need's bar in the menu: sitting down on the bench</extracomment>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Rose</source>
        <translation>Rosa</translation>
    </message>
    <message>
        <source>Santa belt</source>
        <extracomment>A wardrobe item: a wide black belt with a big gold buckle</extracomment>
        <translation>Weihnachtsmann-Gürtel</translation>
    </message>
    <message>
        <source>Santa hat</source>
        <extracomment>A wardrobe item: a red Santa hat with a fur brim and a pompom</extracomment>
        <translation>Weihnachtsmütze</translation>
    </message>
    <message>
        <source>Seasons</source>
        <translation>Jahreszeiten</translation>
    </message>
    <message>
        <source>Send it there now</source>
        <extracomment>Tooltip on a need's bar in the menu: a click sends the pet to that scene</extracomment>
        <translation>Jetzt hinschicken</translation>
    </message>
    <message>
        <source>Set Hours…</source>
        <translation>Zeiten festlegen…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Shows in</source>
        <translation>Erscheint in</translation>
    </message>
    <message>
        <source>Shows over full-screen apps</source>
        <translation>Über Vollbild-Apps sichtbar</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Slate</source>
        <translation>Schiefer</translation>
    </message>
    <message>
        <source>Sleep</source>
        <extracomment>A need's bar in the menu: sleeping</extracomment>
        <translation>Schlaf</translation>
    </message>
    <message>
        <source>Sleeps when the computer is idle</source>
        <translation>Schläft, wenn der Computer ruht</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Klein</translation>
    </message>
    <message>
        <source>Southern Hemisphere</source>
        <translation>Südhalbkugel</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>Start the Scene</source>
        <translation>Szene starten</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Startet…</translation>
    </message>
    <message>
        <source>Tell me when a need is low</source>
        <translation>Sag mir, wenn ein Bedürfnis niedrig ist</translation>
    </message>
    <message>
        <source>The Fat Cat</source>
        <translation>Der dicke Kater</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>Die gewählte Figur wird nicht mehr angeboten, darum ist der Fuchs zurück.</translation>
    </message>
    <message>
        <source>The scene could not start</source>
        <translation>Die Szene konnte nicht starten</translation>
    </message>
    <message>
        <source>The scene is off until you start it.</source>
        <translation>Die Szene ist aus, bis du sie startest.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Today</source>
        <extracomment>The day's care bar in the menu: how much care the pet had today, out of a full day</extracomment>
        <translation>Heute</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>Zusammen</translation>
    </message>
    <message>
        <source>Toilet</source>
        <extracomment>A need's bar in the menu: the toilet</extracomment>
        <translation>Toilette</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oberteil</translation>
    </message>
    <message>
        <source>Trash CEO</source>
        <translation>Müll-Boss</translation>
    </message>
    <message>
        <source>Turn Effect Off</source>
        <translation>Effekt ausschalten</translation>
    </message>
    <message>
        <source>Turn Effect On</source>
        <translation>Effekt einschalten</translation>
    </message>
    <message>
        <source>Turn Sounds On</source>
        <translation>Töne einschalten</translation>
    </message>
    <message>
        <source>Up to three times a day</source>
        <translation>Bis zu dreimal am Tag</translation>
    </message>
    <message>
        <source>Update to %1…</source>
        <translation>Auf %1 aktualisieren…</translation>
    </message>
    <message>
        <source>Update…</source>
        <translation>Aktualisieren…</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <extracomment>The version capsule read aloud: the version, then the build number</extracomment>
        <translation>Version %1 (%2)</translation>
    </message>
    <message>
        <source>Version %1 is ready.</source>
        <translation>Version %1 ist bereit.</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Violett</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Wake to play</source>
        <translation>Zum Spielen wecken</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>Gehtempo</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>Läuft von selbst herum</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>Wetter</translation>
    </message>
    <message>
        <source>With a friend %1/%2</source>
        <extracomment>The care bar's tooltip: care from time with a paired friend today, of its daily ceiling</extracomment>
        <translation>Mit Freund %1/%2</translation>
    </message>
    <message>
        <source>Young dragon</source>
        <translation>Junger Drache</translation>
    </message>
    <message>
        <source>Your pet's day</source>
        <translation>Der Tag deines Haustiers</translation>
    </message>
    <message>
        <source>Your pet's name</source>
        <translation>Der Name deines Haustiers</translation>
    </message>
</context>
</TS>
