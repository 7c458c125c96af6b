<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Menu</name>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 asks to play %2</source>
        <translation>%1 möchte %2 spielen</translation>
    </message>
    <message>
        <source>%1 asks to play together</source>
        <translation>%1 möchte zusammen spielen</translation>
    </message>
    <message>
        <source>%1 days without you! Welcome back.</source>
        <translation>%1 Tage ohne dich! Willkommen zurück.</translation>
    </message>
    <message>
        <source>%1 did not answer.</source>
        <translation>%1 hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>%1 ended playing together.</source>
        <translation>%1 hat das gemeinsame Spielen beendet.</translation>
    </message>
    <message>
        <source>%1 gave me a treat</source>
        <translation>%1 hat mir ein Leckerli gegeben</translation>
    </message>
    <message>
        <source>%1 has a newer version. Update the app to play this game.</source>
        <translation>%1 hat eine neuere Version. Aktualisiere die App, um dieses Spiel zu spielen.</translation>
    </message>
    <message>
        <source>%1 has a newer version. Update the app to see everything.</source>
        <translation>%1 hat eine neuere Version. Aktualisiere die App, um alles zu sehen.</translation>
    </message>
    <message>
        <source>%1 is bored.</source>
        <translation>%1 langweilt sich.</translation>
    </message>
    <message>
        <source>%1 is hungry.</source>
        <translation>%1 hat Hunger.</translation>
    </message>
    <message>
        <source>%1 is sleepy.</source>
        <translation>%1 ist müde.</translation>
    </message>
    <message>
        <source>%1 is tired.</source>
        <translation>%1 ist erschöpft.</translation>
    </message>
    <message>
        <source>%1 kicked me</source>
        <translation>%1 hat mich getreten</translation>
    </message>
    <message>
        <source>%1 left, so playing together ended.</source>
        <translation>%1 ist gegangen, darum endet das gemeinsame Spielen.</translation>
    </message>
    <message>
        <source>%1 needs a bath.</source>
        <translation>%1 braucht ein Bad.</translation>
    </message>
    <message>
        <source>%1 needs the toilet.</source>
        <translation>%1 muss aufs Klo.</translation>
    </message>
    <message>
        <source>%1 of %2 worn</source>
        <extracomment>A pack card: pieces worn of the goal</extracomment>
        <translation>%1 von %2 getragen</translation>
    </message>
    <message>
        <source>%1 petted me</source>
        <translation>%1 hat mich gestreichelt</translation>
    </message>
    <message>
        <source>%1 pieces</source>
        <extracomment>A pack card without a gift: its size</extracomment>
        <translation>%1 Teile</translation>
    </message>
    <message>
        <source>%1 pieces · one is a gift</source>
        <extracomment>A pack card: its size</extracomment>
        <translation>%1 Teile · eins ist ein Geschenk</translation>
    </message>
    <message>
        <source>%1 poked me</source>
        <translation>%1 hat mich angestupst</translation>
    </message>
    <message>
        <source>%1 said no to the game.</source>
        <translation>%1 wollte nicht spielen.</translation>
    </message>
    <message>
        <source>%1 said no.</source>
        <translation>%1 hat abgelehnt.</translation>
    </message>
    <message>
        <source>%1 stopped the game.</source>
        <translation>%1 hat das Spiel beendet.</translation>
    </message>
    <message>
        <source>%1 stopped the scene.</source>
        <translation>%1 hat die Szene gestoppt.</translation>
    </message>
    <message>
        <source>%1 takes the round.</source>
        <translation>Die Runde geht an %1.</translation>
    </message>
    <message>
        <source>%1 tickled me</source>
        <translation>%1 hat mich gekitzelt</translation>
    </message>
    <message>
        <source>%1 waiting to leave this computer</source>
        <extracomment>Gifts and letters sealed here that the relay has not taken yet: %1 is how many</extracomment>
        <translation>%1 warten darauf, diesen Computer zu verlassen</translation>
    </message>
    <message>
        <source>%1 weeks without you! I'm so glad you're back.</source>
        <translation>%1 Wochen ohne dich! Wie schön, dass du wieder da bist.</translation>
    </message>
    <message>
        <source>%1 won the spar.</source>
        <translation>%1 hat das Duell gewonnen.</translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>A percentage in the menu (a need's level, the volume): %1 is the number; put the sign and any space as your language writes them</extracomment>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>A fast swipe into it is a kick or a slap. It hurts, and it sulks. Petting makes up.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>Ein schneller Wisch ist ein Tritt oder Klaps. Das tut weh, und es schmollt. Streicheln versöhnt.</translation>
    </message>
    <message>
        <source>A gift for you</source>
        <translation>Ein Geschenk für dich</translation>
    </message>
    <message>
        <source>A low bar turns red, and the pet goes to fill it by itself.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>Ein niedriger Balken wird rot, und das Haustier kümmert sich selbst darum.</translation>
    </message>
    <message>
        <source>A note (optional)</source>
        <translation>Eine Notiz (optional)</translation>
    </message>
    <message>
        <source>A pairing code is waiting</source>
        <translation>Ein Kopplungscode wartet</translation>
    </message>
    <message>
        <source>A tie, again.</source>
        <translation>Unentschieden, noch mal.</translation>
    </message>
    <message>
        <source>A whole day without you! Welcome back.</source>
        <translation>Einen ganzen Tag ohne dich! Willkommen zurück.</translation>
    </message>
    <message>
        <source>A wrapped gift</source>
        <translation>Ein verpacktes Geschenk</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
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
        <source>After 24 hours with the fox, the dragon is yours in the Collection.</source>
        <extracomment>Help, Growing Up</extracomment>
        <translation>Nach 24 Stunden mit dem Fuchs gehört dir der Drache in der Sammlung.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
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
        <source>Appear away</source>
        <translation>Abwesend erscheinen</translation>
    </message>
    <message>
        <source>Asking %1 to play %2…</source>
        <translation>Frage %1 nach %2…</translation>
    </message>
    <message>
        <source>Asking %1…</source>
        <translation>Frage %1…</translation>
    </message>
    <message>
        <source>Asking your friend to play %1…</source>
        <translation>Frage deinen Freund nach %1…</translation>
    </message>
    <message>
        <source>Asking your friend…</source>
        <translation>Frage deinen Freund…</translation>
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
        <source>Ball pass</source>
        <translation>Ballwechsel</translation>
    </message>
    <message>
        <source>Bath</source>
        <extracomment>A need's bar in the menu: having a bath</extracomment>
        <translation>Bad</translation>
    </message>
    <message>
        <source>Bedtime %1 · Quiet %2</source>
        <translation>Schlafenszeit %1 · Ruhezeiten %2</translation>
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
        <translation>Schlafenszeit aus · Ruhezeiten %1</translation>
    </message>
    <message>
        <source>Behaviour &amp; Schedule</source>
        <translation>Verhalten &amp; Zeitplan</translation>
    </message>
    <message>
        <source>Bell collar</source>
        <translation>Glöckchen­halsband</translation>
    </message>
    <message>
        <source>Both</source>
        <extracomment>Where the app shows: in the tray and in the task bar</extracomment>
        <translation>Beides</translation>
    </message>
    <message>
        <source>Both picked. Showing…</source>
        <translation>Beide haben gewählt. Aufdecken…</translation>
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
        <source>Bring to the Desktop</source>
        <translation>Auf den Desktop holen</translation>
    </message>
    <message>
        <source>Bring your own character to your desktop</source>
        <translation>Bring deine eigene Figur auf den Desktop</translation>
    </message>
    <message>
        <source>Busy!</source>
        <translation>Besetzt!</translation>
    </message>
    <message>
        <source>By my region</source>
        <translation>Nach meiner Region</translation>
    </message>
    <message>
        <source>COMING SOON</source>
        <translation>DEMNÄCHST</translation>
    </message>
    <message>
        <source>Can be taken in %1 hours</source>
        <extracomment>A Collection card: whole hours until it can be taken</extracomment>
        <translation>In %1 Stunden zu haben</translation>
    </message>
    <message>
        <source>Can be taken within the hour</source>
        <translation>Innerhalb einer Stunde zu haben</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Carry</source>
        <extracomment>A help topic's title: picking the pet up and throwing it</extracomment>
        <translation>Tragen</translation>
    </message>
    <message>
        <source>Catches: %1</source>
        <translation>Fänge: %1</translation>
    </message>
    <message>
        <source>Chaotic Goose</source>
        <translation>Chaos-Gans</translation>
    </message>
    <message>
        <source>Character: click a name, and that pet comes to your desktop.</source>
        <extracomment>Help, Pet: the menu's character row</extracomment>
        <translation>Figur: Klicke einen Namen an, und dieses Haustier kommt auf deinen Desktop.</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Updates suchen…</translation>
    </message>
    <message>
        <source>Check that you both see the same four pictures, then pair.</source>
        <extracomment>Help, Together</extracomment>
        <translation>Prüft, dass ihr beide dieselben vier Bilder seht, dann koppelt.</translation>
    </message>
    <message>
        <source>Choice Spar and live Ball Pass rallies.</source>
        <translation>Geheimzug-Duell und Ballwechsel live.</translation>
    </message>
    <message>
        <source>Choice spar</source>
        <translation>Geheimzug-Duell</translation>
    </message>
    <message>
        <source>Christmas</source>
        <extracomment>The wardrobe's Christmas pack: its name on the Packs tab</extracomment>
        <translation>Weihnachten</translation>
    </message>
    <message>
        <source>Click a card in the menu to send it there now.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>Klicke im Menü auf eine Karte, um es gleich dorthin zu schicken.</translation>
    </message>
    <message>
        <source>Click a card to send</source>
        <translation>Klicke auf eine Karte, um es dorthin zu schicken</translation>
    </message>
    <message>
        <source>Click it to wake it up. It may grumble.</source>
        <extracomment>Help, Sleep</extracomment>
        <translation>Klicke es an, um es zu wecken. Vielleicht murrt es.</translation>
    </message>
    <message>
        <source>Click your pet as the ball reaches it.</source>
        <translation>Klicke dein Haustier an, wenn der Ball es erreicht.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>Sammlung</translation>
    </message>
    <message>
        <source>Collection: every character, the ones you have and how to get the others. A locked name opens it too.</source>
        <extracomment>Help, Pet: the menu's Collection… button and its locked characters</extracomment>
        <translation>Sammlung: alle Figuren, die du hast, und wie du die anderen bekommst. Ein gesperrter Name öffnet sie auch.</translation>
    </message>
    <message>
        <source>Collection…</source>
        <translation>Sammlung…</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Verbinden…</translation>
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
        <source>Custom 3D</source>
        <translation>Eigenes 3D</translation>
    </message>
    <message>
        <source>Day %1 together! Thank you for having me.</source>
        <translation>Tag %1 zusammen! Danke, dass ich bei dir sein darf.</translation>
    </message>
    <message>
        <source>Day %1 with you</source>
        <translation>Tag %1 bei dir</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Delete Everything</source>
        <translation>Alles löschen</translation>
    </message>
    <message>
        <source>Delete everything?</source>
        <translation>Alles löschen?</translation>
    </message>
    <message>
        <source>Do its touches back, in order</source>
        <extracomment>Tooltip on the Copycat card in the menu</extracomment>
        <translation>Mach seine Berührungen der Reihe nach nach</translation>
    </message>
    <message>
        <source>Dodge</source>
        <translation>Ausweichen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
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
        <source>Emotes</source>
        <translation>Gesten</translation>
    </message>
    <message>
        <source>Encrypted · Verified with 4 pictures</source>
        <translation>Verschlüsselt · Mit 4 Bildern bestätigt</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Every item fits every character.</source>
        <translation>Jedes Teil passt jeder Figur.</translation>
    </message>
    <message>
        <source>Everything was deleted.</source>
        <translation>Alles wurde gelöscht.</translation>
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
        <source>Fetch, Copycat and Hide and Seek start from the menu while it is awake.</source>
        <extracomment>Help, Games</extracomment>
        <translation>Apportieren, Nachmachen und Versteckspiel startest du im Menü, solange es wach ist.</translation>
    </message>
    <message>
        <source>First special character</source>
        <translation>Erste besondere Figur</translation>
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
        <source>Gift</source>
        <translation>Geschenk</translation>
    </message>
    <message>
        <source>Gift sack</source>
        <extracomment>A wardrobe item: Santa's sack with presents, carried on the back</extracomment>
        <translation>Geschenkesack</translation>
    </message>
    <message>
        <source>Gifts and letters</source>
        <translation>Geschenke und Briefe</translation>
    </message>
    <message>
        <source>Give it a name</source>
        <translation>Gib ihm einen Namen</translation>
    </message>
    <message>
        <source>Give your dragon a name</source>
        <translation>Gib deinem Drachen einen Namen</translation>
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
        <source>Greet</source>
        <translation>Begrüßen</translation>
    </message>
    <message>
        <source>Greet, spar, play tag, or picnic side by side.</source>
        <translation>Begrüßen, rangeln, fangen spielen oder Seite an Seite picknicken.</translation>
    </message>
    <message>
        <source>Grow</source>
        <translation>Wachsen</translation>
    </message>
    <message>
        <source>Growing Up</source>
        <extracomment>A help topic's title: how the pet grows with care</extracomment>
        <translation>Großwerden</translation>
    </message>
    <message>
        <source>HP</source>
        <extracomment>The pet's health bar in the menu, as in games</extracomment>
        <translation>KP</translation>
    </message>
    <message>
        <source>HP is its health. EXP fills up with care.</source>
        <extracomment>Help, Growing Up: the menu's HP and EXP bars</extracomment>
        <translation>KP ist seine Gesundheit. EP füllen sich mit Pflege.</translation>
    </message>
    <message>
        <source>Head</source>
        <translation>Kopf</translation>
    </message>
    <message>
        <source>Heart</source>
        <translation>Herz</translation>
    </message>
    <message>
        <source>Hello! Your pet has moved in.</source>
        <translation>Hallo! Dein Haustier ist eingezogen.</translation>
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
        <translation>Versteck­spiel</translation>
    </message>
    <message>
        <source>High %1, low %2</source>
        <translation>Höchstwert %1, Tiefstwert %2</translation>
    </message>
    <message>
        <source>Holly wreath</source>
        <extracomment>A wardrobe item: a holly wreath with red berries worn round the neck</extracomment>
        <translation>Stechpalmen­kranz</translation>
    </message>
    <message>
        <source>How it works</source>
        <extracomment>An info button's label: it shows how a part of the app works</extracomment>
        <translation>So funktioniert's</translation>
    </message>
    <message>
        <source>I got a bit dusty.</source>
        <translation>Ich bin ein bisschen staubig geworden.</translation>
    </message>
    <message>
        <source>I got bored.</source>
        <translation>Mir war langweilig.</translation>
    </message>
    <message>
        <source>I got hungry.</source>
        <translation>Ich hab Hunger bekommen.</translation>
    </message>
    <message>
        <source>I got sleepy.</source>
        <translation>Ich bin müde geworden.</translation>
    </message>
    <message>
        <source>I really need the toilet.</source>
        <translation>Ich muss ganz dringend aufs Klo.</translation>
    </message>
    <message>
        <source>I'm tired.</source>
        <translation>Ich bin erschöpft.</translation>
    </message>
    <message>
        <source>Id %1 · on this computer only</source>
        <extracomment>A taken Collection card: its pet id</extracomment>
        <translation>Kennung %1 · nur auf diesem Computer</translation>
    </message>
    <message>
        <source>It also gets an id of its own, kept on this computer only.</source>
        <translation>Er bekommt auch eine eigene Kennung, nur auf diesem Computer gespeichert.</translation>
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
        <source>It is your pet's bedtime (%1), so it soon goes to sleep. A click on it wakes it.</source>
        <translation>Gerade ist Schlafenszeit für dein Haustier (%1), darum schläft es bald ein. Ein Klick darauf weckt es.</translation>
    </message>
    <message>
        <source>It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away and answers when you click it. The Pelorix window, which opens next, hides it or pauses it.</source>
        <translation>Es wohnt am unteren Rand deines Bildschirms. Es schaut zum Mauszeiger, läuft umher, macht ein Nickerchen, wenn du weg bist, und antwortet, wenn du es anklickst. Im Fenster „Pelorix“, das sich gleich öffnet, versteckst du es oder hältst es an.</translation>
    </message>
    <message>
        <source>It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away and answers when you click it. The tray item's menu hides it or pauses it.</source>
        <translation>Es wohnt am unteren Rand deines Bildschirms. Es schaut zum Mauszeiger, läuft umher, macht ein Nickerchen, wenn du weg bist, und antwortet, wenn du es anklickst. Über das Menü des Symbols im Infobereich versteckst du es oder hältst es an.</translation>
    </message>
    <message>
        <source>It naps when your computer is idle, and goes to bed at bedtime.</source>
        <extracomment>Help, Sleep</extracomment>
        <translation>Es döst, wenn dein Computer ruht, und geht zur Schlafenszeit ins Bett.</translation>
    </message>
    <message>
        <source>It never asks for a permission unless you turn on notifications.</source>
        <translation>Es fragt nie nach einer Berechtigung, außer du schaltest Mitteilungen ein.</translation>
    </message>
    <message>
        <source>It never reads your keyboard, your screen, your clipboard or your files.</source>
        <translation>Es greift nie auf deine Tastatur, deinen Bildschirm, deine Zwischenablage oder deine Dateien zu.</translation>
    </message>
    <message>
        <source>It never takes a click outside its own body.</source>
        <translation>Es nimmt nie einen Klick außerhalb seines eigenen Körpers an.</translation>
    </message>
    <message>
        <source>It will go by itself soon, or click its bar in the menu to send it now.</source>
        <translation>Es macht sich bald von selbst auf den Weg. Klicke im Menü auf seinen Balken, dann geht es sofort.</translation>
    </message>
    <message>
        <source>It's been so long! You're back at last.</source>
        <translation>Das war so lange! Endlich bist du wieder da.</translation>
    </message>
    <message>
        <source>It's my birthday! %1 years with you today.</source>
        <translation>Ich hab Geburtstag! Heute %1 Jahre bei dir.</translation>
    </message>
    <message>
        <source>It's my birthday! One year with you today.</source>
        <translation>Ich hab Geburtstag! Heute ein Jahr bei dir.</translation>
    </message>
    <message>
        <source>Keepsakes…</source>
        <translation>Andenken…</translation>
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
        <source>Let go while moving to throw it.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>Lass in der Bewegung los, um es zu werfen.</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Brief</translation>
    </message>
    <message>
        <source>Live Emotes</source>
        <translation>Live-Gesten</translation>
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
        <source>Mint</source>
        <translation>Minze</translation>
    </message>
    <message>
        <source>Move the app to your Applications folder to get updates.</source>
        <translation>Verschiebe die App in deinen Programme-Ordner, um Updates zu erhalten.</translation>
    </message>
    <message>
        <source>Multiplayer</source>
        <translation>Mehrspieler</translation>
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
        <source>Name It</source>
        <translation>Benennen</translation>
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
        <source>No</source>
        <extracomment>A Collection card's sound effects plate: the character has none</extracomment>
        <translation>Nein</translation>
    </message>
    <message>
        <source>No seasons</source>
        <translation>Keine Jahreszeiten</translation>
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
        <source>Northern Hemisphere</source>
        <translation>Nordhalbkugel</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Not sent. Nothing is kept for later.</source>
        <translation>Nicht gesendet. Nichts wird für später aufbewahrt.</translation>
    </message>
    <message>
        <source>Not sent: %1 is not here. Nothing is kept for later.</source>
        <translation>Nicht gesendet: %1 ist nicht da. Nichts wird für später aufbewahrt.</translation>
    </message>
    <message>
        <source>Not sent: your friend is not here. Nothing is kept for later.</source>
        <translation>Nicht gesendet: Dein Freund ist nicht da. Nichts wird für später aufbewahrt.</translation>
    </message>
    <message>
        <source>Nothing leaves this computer: this copy asks no server for anything.</source>
        <translation>Nichts verlässt diesen Computer: Diese Version fragt bei keinem Server an.</translation>
    </message>
    <message>
        <source>Nothing worn right now</source>
        <translation>Gerade nichts getragen</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Ozean</translation>
    </message>
    <message>
        <source>On your desktop</source>
        <translation>Auf deinem Desktop</translation>
    </message>
    <message>
        <source>Once a day the app asks %1 whether a newer version is out. You can turn the update check off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer.</source>
        <translation>Einmal am Tag fragt die App %1, ob eine neuere Version da ist. Die Update-Suche schaltest du in den Einstellungen auf der Seite „Über“ aus; dort ist auch die Datenschutzerklärung verlinkt. Sonst verlässt nichts diesen Computer.</translation>
    </message>
    <message>
        <source>One of you said no, or closed the window.</source>
        <translation>Einer von euch hat abgelehnt oder das Fenster geschlossen.</translation>
    </message>
    <message>
        <source>Open Pelorix</source>
        <translation>Pelorix öffnen</translation>
    </message>
    <message>
        <source>Open the Gift</source>
        <translation>Geschenk öffnen</translation>
    </message>
    <message>
        <source>Out of sight</source>
        <translation>Außer Sicht</translation>
    </message>
    <message>
        <source>Packs</source>
        <translation>Pakete</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>Koppeln</translation>
    </message>
    <message>
        <source>Pair with a Friend…</source>
        <translation>Mit Freund koppeln…</translation>
    </message>
    <message>
        <source>Pair: one of you gets a code, the other types it in.</source>
        <extracomment>Help, Together</extracomment>
        <translation>Koppeln: Einer holt einen Code, der andere tippt ihn ein.</translation>
    </message>
    <message>
        <source>Pairing did not work. Check the connection and try again.</source>
        <translation>Das Koppeln hat nicht geklappt. Prüfe die Verbindung und versuch es noch mal.</translation>
    </message>
    <message>
        <source>Pair…</source>
        <translation>Koppeln…</translation>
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
        <source>Pelorix needs something</source>
        <translation>Pelorix braucht etwas</translation>
    </message>
    <message>
        <source>Pet</source>
        <translation>Haustier</translation>
    </message>
    <message>
        <source>Pet it: move the cursor gently over its head. No click.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Streicheln: Fahr mit dem Zeiger sanft über seinen Kopf. Ohne Klick.</translation>
    </message>
    <message>
        <source>Petting %1/%2</source>
        <extracomment>The care bar's tooltip: care from petting and treats today, of its daily ceiling</extracomment>
        <translation>Streicheln %1/%2</translation>
    </message>
    <message>
        <source>Petting, games and needs give care, up to a full day each day.</source>
        <extracomment>Help, Growing Up: the menu's Today bar</extracomment>
        <translation>Streicheln, Spiele und Bedürfnisse zählen als Pflege, bis zu einem vollen Tag pro Tag.</translation>
    </message>
    <message>
        <source>Pick up the ball and throw it</source>
        <extracomment>Tooltip on the Fetch card in the menu</extracomment>
        <translation>Heb den Ball auf und wirf ihn</translation>
    </message>
    <message>
        <source>Picnic</source>
        <translation>Picknick</translation>
    </message>
    <message>
        <source>Play Together</source>
        <translation>Zusammen spielen</translation>
    </message>
    <message>
        <source>Poke: click it once.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Anstupsen: Klicke einmal darauf.</translation>
    </message>
    <message>
        <source>Pounce</source>
        <translation>Anspringen</translation>
    </message>
    <message>
        <source>Press and drag to pick it up. Let go to put it down.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>Drücken und ziehen hebt es hoch. Loslassen setzt es ab.</translation>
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
        <source>Request Your Own 3D Interactive Model</source>
        <translation>Dein eigenes interaktives 3D-Modell anfragen</translation>
    </message>
    <message>
        <source>Rest</source>
        <extracomment>A need's bar in the menu: sitting down on the bench</extracomment>
        <translation>Erholung</translation>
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
        <source>Rose</source>
        <comment>A gift: a single rose, the flower</comment>
        <translation>Rose</translation>
    </message>
    <message>
        <source>Santa belt</source>
        <extracomment>A wardrobe item: a wide black belt with a big gold buckle</extracomment>
        <translation>Weihnachts­mann-Gürtel</translation>
    </message>
    <message>
        <source>Santa hat</source>
        <extracomment>A wardrobe item: a red Santa hat with a fur brim and a pompom</extracomment>
        <translation>Weihnachts­mütze</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>Szenen</translation>
    </message>
    <message>
        <source>Seasons</source>
        <translation>Jahreszeiten</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Send Feedback…</source>
        <translation>Feedback senden…</translation>
    </message>
    <message>
        <source>Send a Gift…</source>
        <translation>Geschenk senden…</translation>
    </message>
    <message>
        <source>Send hearts and waves whenever your friend is here.</source>
        <translation>Schicke Herzen und Winken, wann immer dein Freund da ist.</translation>
    </message>
    <message>
        <source>Send it there now</source>
        <extracomment>Tooltip on a need's bar in the menu: a click sends the pet to that scene</extracomment>
        <translation>Jetzt hinschicken</translation>
    </message>
    <message>
        <source>Send yarn, a rose, or a note your pet delivers.</source>
        <translation>Sende ein Wollknäuel, eine Rose oder eine Notiz, die dein Haustier überbringt.</translation>
    </message>
    <message>
        <source>Set Hours…</source>
        <translation>Zeiten festlegen…</translation>
    </message>
    <message>
        <source>Set complete!</source>
        <translation>Set komplett!</translation>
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
        <translation>Zeigt sich über Vollbild-Apps</translation>
    </message>
    <message>
        <source>Six bars: food, sleep, toilet, bath, fun and rest. They go down over time.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>Sechs Balken: Essen, Schlaf, Toilette, Bad, Spaß und Erholung. Sie sinken mit der Zeit.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Size: how big it stands on your desktop.</source>
        <extracomment>Help, Pet: the menu's size row</extracomment>
        <translation>Größe: wie groß es auf deinem Desktop steht.</translation>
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
        <source>Some of it could not be deleted.</source>
        <translation>Einiges ließ sich nicht löschen.</translation>
    </message>
    <message>
        <source>Sound effects</source>
        <translation>Soundeffekte</translation>
    </message>
    <message>
        <source>Sound: its voice and sounds. Click the speaker to mute them.</source>
        <extracomment>Help, Pet: the menu's sound row</extracomment>
        <translation>Ton: seine Stimme und Geräusche. Klicke auf den Lautsprecher, um sie stummzuschalten.</translation>
    </message>
    <message>
        <source>Southern Hemisphere</source>
        <translation>Südhalbkugel</translation>
    </message>
    <message>
        <source>Spar</source>
        <translation>Rangeln</translation>
    </message>
    <message>
        <source>Spend %1 hours with the fox: %2 / %1 h</source>
        <extracomment>A Collection card: hours with the fox, done of the goal</extracomment>
        <translation>Verbringe %1 Stunden mit dem Fuchs: %2 / %1 Std.</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>Start the Pet</source>
        <translation>Haustier starten</translation>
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
        <source>Swat</source>
        <translation>Tatzenhieb</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Fangen</translation>
    </message>
    <message>
        <source>Take All Off</source>
        <translation>Alles ablegen</translation>
    </message>
    <message>
        <source>Take Off</source>
        <translation>Ablegen</translation>
    </message>
    <message>
        <source>Take and Name</source>
        <extracomment>A Collection card: take the character</extracomment>
        <translation>Holen und benennen</translation>
    </message>
    <message>
        <source>Task Bar</source>
        <extracomment>Where the app shows: its window in the task bar</extracomment>
        <translation>Taskleiste</translation>
    </message>
    <message>
        <source>Tell me when a need is low</source>
        <translation>Sag mir, wenn ein Bedürfnis niedrig ist</translation>
    </message>
    <message>
        <source>That code did not work. Check it with your friend, or ask for a new one.</source>
        <translation>Dieser Code hat nicht funktioniert. Prüf ihn mit deinem Freund oder bitte um einen neuen.</translation>
    </message>
    <message>
        <source>The Fat Cat</source>
        <translation>Der dicke Kater</translation>
    </message>
    <message>
        <source>The ball dropped. Catches: %1.</source>
        <translation>Der Ball ist gefallen. Fänge: %1.</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>Die gewählte Figur wird nicht mehr angeboten, darum ist der Fuchs zurück.</translation>
    </message>
    <message>
        <source>The characters you have and can take</source>
        <translation>Die Figuren, die du hast und bekommen kannst</translation>
    </message>
    <message>
        <source>The code expired. Get a new one to try again.</source>
        <translation>Der Code ist abgelaufen. Hol einen neuen, um es noch mal zu versuchen.</translation>
    </message>
    <message>
        <source>The connection to the relay was lost, so playing together ended.</source>
        <translation>Die Verbindung zum Relais ist abgerissen, darum endet das gemeinsame Spielen.</translation>
    </message>
    <message>
        <source>The connection was cut after the pictures were shown. If this happens again, someone may be interfering: pair only when you can compare the pictures with your friend directly.</source>
        <translation>Die Verbindung brach ab, nachdem die Bilder gezeigt wurden. Passiert das wieder, mischt sich vielleicht jemand ein: Koppelt nur, wenn ihr die Bilder direkt miteinander vergleichen könnt.</translation>
    </message>
    <message>
        <source>The connection was cut before you both said yes.</source>
        <translation>Die Verbindung brach ab, bevor ihr beide zugestimmt habt.</translation>
    </message>
    <message>
        <source>The dragon grows up as its EXP fills.</source>
        <extracomment>Help, Growing Up</extracomment>
        <translation>Der Drache wächst, während sich seine EP füllen.</translation>
    </message>
    <message>
        <source>The game ended: a move did not match what was promised.</source>
        <translation>Das Spiel ist vorbei: Ein Zug passte nicht zum Versprochenen.</translation>
    </message>
    <message>
        <source>The game ended: the connection or Together ended.</source>
        <translation>Das Spiel ist vorbei: Die Verbindung oder das Zusammensein endete.</translation>
    </message>
    <message>
        <source>The relay is busy. Try again in a few minutes.</source>
        <translation>Das Relais ist ausgelastet. Versuch es in ein paar Minuten noch mal.</translation>
    </message>
    <message>
        <source>The scene could not start</source>
        <translation>Die Szene konnte nicht starten</translation>
    </message>
    <message>
        <source>The scene did not play on both sides, so it did not start.</source>
        <translation>Die Szene lief nicht auf beiden Seiten, darum hat sie nicht begonnen.</translation>
    </message>
    <message>
        <source>The scene is off until you start it.</source>
        <translation>Die Szene ist aus, bis du sie startest.</translation>
    </message>
    <message>
        <source>The spar ended in a tie.</source>
        <translation>Das Duell endete unentschieden.</translation>
    </message>
    <message>
        <source>Then your pets visit, play and send gifts.</source>
        <extracomment>Help, Together</extracomment>
        <translation>Dann besuchen sich eure Haustiere, spielen und senden Geschenke.</translation>
    </message>
    <message>
        <source>This build has no update feed, so it cannot check for updates.</source>
        <translation>Diese Version hat keine Update-Quelle, darum kann sie nicht nach Updates suchen.</translation>
    </message>
    <message>
        <source>This deletes your profile, your pet's name, mood, needs, growth, the days it remembers, the saved weather, the usage counts not sent yet, the gifts and letters from your friend, its keys and its pairings from this computer. A paired friend is told once this computer reaches the server, and the server forgets the install number if one was on. It cannot be undone.</source>
        <translation>Das löscht von diesem Computer dein Profil, Namen, Laune, Bedürfnisse und Wachstum deines Haustiers, die Tage, an die es sich erinnert, das gespeicherte Wetter, noch nicht gesendete Nutzungszählungen, die Geschenke und Briefe deines Freundes, die Schlüssel und die Kopplungen. Ein gekoppelter Freund erfährt es, sobald dieser Computer den Server erreicht, und der Server vergisst die Installationsnummer, falls sie eingeschaltet war. Das lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>This version is too old to pair. Update the app first.</source>
        <translation>Diese Version ist zu alt zum Koppeln. Aktualisiere zuerst die App.</translation>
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
        <source>Total levels</source>
        <translation>Stufen gesamt</translation>
    </message>
    <message>
        <source>Touch</source>
        <extracomment>A help topic's title: touching the pet with the pointer</extracomment>
        <translation>Berühren</translation>
    </message>
    <message>
        <source>Trash CEO</source>
        <translation>Müll-Boss</translation>
    </message>
    <message>
        <source>Tray</source>
        <extracomment>Where the app shows: the tray of the desktop's panel</extracomment>
        <translation>Infobereich</translation>
    </message>
    <message>
        <source>Treat: hold the cursor still at its mouth.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Leckerli: Halte den Zeiger still an sein Maul.</translation>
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
        <source>Turn Multiplayer On</source>
        <translation>Mehrspieler einschalten</translation>
    </message>
    <message>
        <source>Turn Sounds On</source>
        <translation>Töne einschalten</translation>
    </message>
    <message>
        <source>Two pairings were cut off today after the pictures were shown. Someone may be interfering: pair only when you can compare the pictures with your friend directly.</source>
        <translation>Heute brachen zwei Kopplungen ab, nachdem die Bilder gezeigt wurden. Vielleicht mischt sich jemand ein: Koppelt nur, wenn ihr die Bilder direkt miteinander vergleichen könnt.</translation>
    </message>
    <message>
        <source>Two-Player Games</source>
        <translation>Spiele zu zweit</translation>
    </message>
    <message>
        <source>Up to three times a day</source>
        <translation>Bis zu dreimal am Tag</translation>
    </message>
    <message>
        <source>Up to three times a day the relay is asked for the weather where you are, and once a day it gets a usage report: settings and counts, no name or address. Once a day the app also asks %1 whether a newer version is out. You can turn the report and the update check off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer unless you pair with a friend.</source>
        <translation>Bis zu dreimal am Tag wird das Relais nach dem Wetter bei dir gefragt, und einmal am Tag bekommt es einen Nutzungsbericht: Einstellungen und Zählungen, kein Name, keine Adresse. Einmal am Tag fragt die App außerdem %1, ob eine neuere Version da ist. Den Bericht und die Update-Suche schaltest du in den Einstellungen auf der Seite „Über“ aus; dort ist auch die Datenschutzerklärung verlinkt. Sonst verlässt nichts diesen Computer, außer du koppelst dich mit einem Freund.</translation>
    </message>
    <message>
        <source>Up to three times a day the relay is asked for the weather where you are, and once a day it gets a usage report: settings and counts, no name or address. You can turn the report off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer unless you pair with a friend.</source>
        <translation>Bis zu dreimal am Tag wird das Relais nach dem Wetter bei dir gefragt, und einmal am Tag bekommt es einen Nutzungsbericht: Einstellungen und Zählungen, kein Name, keine Adresse. Den Bericht schaltest du in den Einstellungen auf der Seite „Über“ aus; dort ist auch die Datenschutzerklärung verlinkt. Sonst verlässt nichts diesen Computer, außer du koppelst dich mit einem Freund.</translation>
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
        <source>Visits &amp; Scenes</source>
        <translation>Besuche &amp; Szenen</translation>
    </message>
    <message>
        <source>Visits are paused in Settings.</source>
        <translation>Besuche sind in den Einstellungen pausiert.</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Waiting for %1 to pick…</source>
        <translation>Warte auf die Wahl von %1…</translation>
    </message>
    <message>
        <source>Waiting for your friend to pick…</source>
        <translation>Warte, bis dein Freund wählt…</translation>
    </message>
    <message>
        <source>Waiting for your friend to say yes…</source>
        <translation>Warte, bis dein Freund zustimmt…</translation>
    </message>
    <message>
        <source>Waiting for your friend…</source>
        <translation>Warte auf deinen Freund…</translation>
    </message>
    <message>
        <source>Wake to play</source>
        <translation>Zum Spielen wecken</translation>
    </message>
    <message>
        <source>Waking up…</source>
        <translation>Wacht auf…</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>Lauftempo</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>Läuft von selbst umher</translation>
    </message>
    <message>
        <source>Wardrobe: the outfits and items it can wear, chosen in Settings.</source>
        <extracomment>Help, Pet: the menu's Wardrobe… button</extracomment>
        <translation>Garderobe: Outfits und Sachen, die es tragen kann, gewählt in den Einstellungen.</translation>
    </message>
    <message>
        <source>Wardrobe…</source>
        <translation>Garderobe…</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>Winken</translation>
    </message>
    <message>
        <source>Wave the cursor near its head, and it chases it.</source>
        <extracomment>Help, Games</extracomment>
        <translation>Wedle mit dem Zeiger nahe am Kopf, dann jagt es ihn.</translation>
    </message>
    <message>
        <source>Wear</source>
        <translation>Tragen</translation>
    </message>
    <message>
        <source>Wear %1 at once for a surprise</source>
        <extracomment>A pack card's goal</extracomment>
        <translation>Trag %1 auf einmal für eine Überraschung</translation>
    </message>
    <message>
        <source>Wearing</source>
        <translation>Getragen</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>Wetter</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>What it never does</source>
        <translation>Was es nie tut</translation>
    </message>
    <message>
        <source>What to send</source>
        <translation>Was du sendest</translation>
    </message>
    <message>
        <source>What you can do together</source>
        <translation>Was ihr zusammen machen könnt</translation>
    </message>
    <message>
        <source>Wiggle on its neck to scratch, rub its belly to tickle.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Wackle am Hals zum Kraulen, reib den Bauch zum Kitzeln.</translation>
    </message>
    <message>
        <source>With a friend %1/%2</source>
        <extracomment>The care bar's tooltip: care from time with a paired friend today, of its daily ceiling</extracomment>
        <translation>Mit Freund %1/%2</translation>
    </message>
    <message>
        <source>With you</source>
        <translation>Bei dir</translation>
    </message>
    <message>
        <source>Yarn</source>
        <translation>Wollknäuel</translation>
    </message>
    <message>
        <source>Yes</source>
        <extracomment>A Collection card's sound effects plate: the character has them</extracomment>
        <translation>Ja</translation>
    </message>
    <message>
        <source>You %1, %2 %3</source>
        <translation>Du %1, %2 %3</translation>
    </message>
    <message>
        <source>You %1, your friend %2</source>
        <translation>Du %1, dein Freund %2</translation>
    </message>
    <message>
        <source>You can play together when your friend is here.</source>
        <translation>Ihr könnt zusammen spielen, wenn dein Freund da ist.</translation>
    </message>
    <message>
        <source>You can play together when your friend's pet wakes up.</source>
        <translation>Ihr könnt zusammen spielen, wenn das Haustier deines Freundes aufwacht.</translation>
    </message>
    <message>
        <source>You stopped the game.</source>
        <translation>Du hast das Spiel beendet.</translation>
    </message>
    <message>
        <source>You take the round.</source>
        <translation>Die Runde geht an dich.</translation>
    </message>
    <message>
        <source>You were away a whole week!</source>
        <translation>Du warst eine ganze Woche weg!</translation>
    </message>
    <message>
        <source>You were away all night. Welcome back!</source>
        <translation>Du warst die ganze Nacht weg. Willkommen zurück!</translation>
    </message>
    <message>
        <source>You were gone a while. Welcome back!</source>
        <translation>Du warst eine Weile weg. Willkommen zurück!</translation>
    </message>
    <message>
        <source>You won the spar.</source>
        <translation>Du hast das Duell gewonnen.</translation>
    </message>
    <message>
        <source>You: %1. %2: %3.</source>
        <translation>Du: %1. %2: %3.</translation>
    </message>
    <message>
        <source>Young dragon</source>
        <translation>Junger Drache</translation>
    </message>
    <message>
        <source>Your dragon is yours to keep. It now has an id of its own, kept on this computer only.</source>
        <translation>Dein Drache bleibt bei dir. Er hat jetzt eine eigene Kennung, nur auf diesem Computer gespeichert.</translation>
    </message>
    <message>
        <source>Your dragon's name</source>
        <translation>Name deines Drachen</translation>
    </message>
    <message>
        <source>Your friend</source>
        <translation>Dein Freund</translation>
    </message>
    <message>
        <source>Your friend asks to play together</source>
        <translation>Dein Freund möchte zusammen spielen</translation>
    </message>
    <message>
        <source>Your pet is asleep. Wake it to play together.</source>
        <translation>Dein Haustier schläft. Weck es, um zusammen zu spielen.</translation>
    </message>
    <message>
        <source>Your pet was not started, in case it was what stopped them. This desktop shows no tray item, so you can start it here.</source>
        <translation>Dein Haustier wurde nicht gestartet, falls es sie gestoppt hat. Dieser Desktop zeigt kein Symbol im Infobereich, darum kannst du es hier starten.</translation>
    </message>
    <message>
        <source>Your pet's day</source>
        <translation>Der Tag deines Haustiers</translation>
    </message>
    <message>
        <source>Your pet's name</source>
        <translation>Name deines Haustiers</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>Gehört dir</translation>
    </message>
    <message>
        <source>with you for %1 h</source>
        <extracomment>The fox card: whole hours spent with the fox</extracomment>
        <translation>seit %1 Std. bei dir</translation>
    </message>
</context>
<context>
    <name>GamesPlay</name>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Spiele</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Aufhören</translation>
    </message>
</context>
<context>
    <name>PairingWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Do you both see these four pictures?</source>
        <translation>Seht ihr beide diese vier Bilder?</translation>
    </message>
    <message>
        <source>Don't Pair</source>
        <translation>Nicht koppeln</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Enter a code</source>
        <translation>Code eingeben</translation>
    </message>
    <message>
        <source>Get a Code</source>
        <translation>Code holen</translation>
    </message>
    <message>
        <source>Get a code and give it to your friend.</source>
        <translation>Hol dir einen Code und gib ihn deinem Freund.</translation>
    </message>
    <message>
        <source>Give this code to your friend. It works once, for 10 minutes.</source>
        <translation>Gib diesen Code deinem Freund. Er gilt einmal, 10 Minuten lang.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Beitreten</translation>
    </message>
    <message>
        <source>Not paired</source>
        <translation>Nicht gekoppelt</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>Koppeln</translation>
    </message>
    <message>
        <source>Pair only if your friend sees the same four pictures, in the same order.</source>
        <translation>Koppelt nur, wenn dein Freund dieselben vier Bilder in derselben Reihenfolge sieht.</translation>
    </message>
    <message>
        <source>Pair with someone</source>
        <translation>Mit jemandem koppeln</translation>
    </message>
    <message>
        <source>Paired</source>
        <translation>Gekoppelt</translation>
    </message>
    <message>
        <source>Pairing also turns Multiplayer on. If you don't pair, it goes back to how it was.</source>
        <translation>Koppeln schaltet auch Mehrspieler ein. Koppelt ihr nicht, bleibt es, wie es war.</translation>
    </message>
    <message>
        <source>Pairing is not available yet</source>
        <translation>Koppeln ist noch nicht verfügbar</translation>
    </message>
    <message>
        <source>Pairing needs the relay, which is not running yet. Nothing leaves this computer.</source>
        <translation>Zum Koppeln braucht es das Relais, das noch nicht läuft. Nichts verlässt diesen Computer.</translation>
    </message>
    <message>
        <source>To pair with someone else, unpair first in Settings.</source>
        <translation>Um dich mit jemand anderem zu koppeln, entkopple dich zuerst in den Einstellungen.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Noch mal versuchen</translation>
    </message>
    <message>
        <source>Type the code your friend gave you.</source>
        <translation>Tippe den Code ein, den dein Freund dir gegeben hat.</translation>
    </message>
    <message>
        <source>You are already paired</source>
        <translation>Du bist schon gekoppelt</translation>
    </message>
    <message>
        <source>You will see when your friend is here: beside your pet and in the menu.</source>
        <translation>Du siehst, wann dein Freund da ist: neben deinem Haustier und im Menü.</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>Dein Code</translation>
    </message>
</context>
<context>
    <name>Splash</name>
    <message>
        <source>Waking up…</source>
        <translation>Wacht auf…</translation>
    </message>
</context>
<context>
    <name>TogetherPlay</name>
    <message>
        <source>Accept</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Heart</source>
        <translation>Herz</translation>
    </message>
    <message>
        <source>Play Together</source>
        <translation>Zusammen spielen</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>Winken</translation>
    </message>
</context>
<context>
    <name>QShortcut</name>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
</context>
</TS>
