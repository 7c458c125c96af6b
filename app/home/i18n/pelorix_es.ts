<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Menu</name>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 asks to play %2</source>
        <translation>%1 quiere jugar a %2</translation>
    </message>
    <message>
        <source>%1 asks to play together</source>
        <translation>%1 quiere jugar juntos</translation>
    </message>
    <message>
        <source>%1 days without you! Welcome back.</source>
        <translation>¡%1 días sin ti! Bienvenido de nuevo.</translation>
    </message>
    <message>
        <source>%1 did not answer.</source>
        <translation>%1 no respondió.</translation>
    </message>
    <message>
        <source>%1 ended playing together.</source>
        <translation>%1 dejó de jugar juntos.</translation>
    </message>
    <message>
        <source>%1 gave me a treat</source>
        <translation>%1 me ha dado un premio</translation>
    </message>
    <message>
        <source>%1 has a newer version. Update the app to play this game.</source>
        <translation>%1 tiene una versión más nueva. Actualiza la app para jugar a este juego.</translation>
    </message>
    <message>
        <source>%1 has a newer version. Update the app to see everything.</source>
        <translation>%1 tiene una versión más nueva. Actualiza la app para verlo todo.</translation>
    </message>
    <message>
        <source>%1 is bored.</source>
        <translation>%1 se aburre.</translation>
    </message>
    <message>
        <source>%1 is hungry.</source>
        <translation>%1 tiene hambre.</translation>
    </message>
    <message>
        <source>%1 is sleepy.</source>
        <translation>%1 tiene sueño.</translation>
    </message>
    <message>
        <source>%1 is tired.</source>
        <translation>%1 está cansado.</translation>
    </message>
    <message>
        <source>%1 kicked me</source>
        <translation>%1 me ha dado una patada</translation>
    </message>
    <message>
        <source>%1 left, so playing together ended.</source>
        <translation>%1 se fue, así que se acabó jugar juntos.</translation>
    </message>
    <message>
        <source>%1 needs a bath.</source>
        <translation>%1 necesita un baño.</translation>
    </message>
    <message>
        <source>%1 needs the toilet.</source>
        <translation>%1 necesita ir al aseo.</translation>
    </message>
    <message>
        <source>%1 of %2 worn</source>
        <extracomment>A pack card: pieces worn of the goal</extracomment>
        <translation>%1 de %2 puestas</translation>
    </message>
    <message>
        <source>%1 petted me</source>
        <translation>%1 me ha acariciado</translation>
    </message>
    <message>
        <source>%1 pieces</source>
        <extracomment>A pack card without a gift: its size</extracomment>
        <translation>%1 piezas</translation>
    </message>
    <message>
        <source>%1 pieces · one is a gift</source>
        <extracomment>A pack card: its size</extracomment>
        <translation>%1 piezas · una es un regalo</translation>
    </message>
    <message>
        <source>%1 poked me</source>
        <translation>%1 me ha dado un toque</translation>
    </message>
    <message>
        <source>%1 said no to the game.</source>
        <translation>%1 dijo que no al juego.</translation>
    </message>
    <message>
        <source>%1 said no.</source>
        <translation>%1 dijo que no.</translation>
    </message>
    <message>
        <source>%1 stopped the game.</source>
        <translation>%1 paró el juego.</translation>
    </message>
    <message>
        <source>%1 stopped the scene.</source>
        <translation>%1 detuvo la escena.</translation>
    </message>
    <message>
        <source>%1 takes the round.</source>
        <translation>%1 gana la ronda.</translation>
    </message>
    <message>
        <source>%1 tickled me</source>
        <translation>%1 me ha hecho cosquillas</translation>
    </message>
    <message>
        <source>%1 waiting to leave this computer</source>
        <extracomment>Gifts and letters sealed here that the relay has not taken yet: %1 is how many</extracomment>
        <translation>%1 esperando a salir de este ordenador</translation>
    </message>
    <message>
        <source>%1 weeks without you! I'm so glad you're back.</source>
        <translation>¡%1 semanas sin ti! Qué alegría que hayas vuelto.</translation>
    </message>
    <message>
        <source>%1 won the spar.</source>
        <translation>%1 ganó el duelo.</translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>A percentage in the menu (a need's level, the volume): %1 is the number; put the sign and any space as your language writes them</extracomment>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>A fast swipe into it is a kick or a slap. It hurts, and it sulks. Petting makes up.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>Un barrido rápido contra ella es una patada o un manotazo. Le duele y se enfurruña. Las caricias lo arreglan.</translation>
    </message>
    <message>
        <source>A gift for you</source>
        <translation>Un regalo para ti</translation>
    </message>
    <message>
        <source>A low bar turns red, and the pet goes to fill it by itself.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>Una barra baja se pone roja y la mascota va a llenarla por su cuenta.</translation>
    </message>
    <message>
        <source>A note (optional)</source>
        <translation>Una nota (opcional)</translation>
    </message>
    <message>
        <source>A pairing code is waiting</source>
        <translation>Hay un código de emparejamiento esperando</translation>
    </message>
    <message>
        <source>A tie, again.</source>
        <translation>Empate, otra vez.</translation>
    </message>
    <message>
        <source>A whole day without you! Welcome back.</source>
        <translation>¡Un día entero sin ti! Bienvenido de nuevo.</translation>
    </message>
    <message>
        <source>A wrapped gift</source>
        <translation>Un regalo envuelto</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Accessory</source>
        <translation>Accesorio</translation>
    </message>
    <message>
        <source>Adult dragon</source>
        <translation>Dragón adulto</translation>
    </message>
    <message>
        <source>After 24 hours with the fox, the dragon is yours in the Collection.</source>
        <extracomment>Help, Growing Up</extracomment>
        <translation>Tras 24 horas con el zorro, el dragón es tuyo en la Colección.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todo</translation>
    </message>
    <message>
        <source>All Settings…</source>
        <translation>Todos los ajustes…</translation>
    </message>
    <message>
        <source>Amber</source>
        <translation>Ámbar</translation>
    </message>
    <message>
        <source>Appear away</source>
        <translation>Aparecer ausente</translation>
    </message>
    <message>
        <source>Asking %1 to play %2…</source>
        <translation>Invitando a %1 a %2…</translation>
    </message>
    <message>
        <source>Asking %1…</source>
        <translation>Preguntando a %1…</translation>
    </message>
    <message>
        <source>Asking your friend to play %1…</source>
        <translation>Invitando a tu amigo a %1…</translation>
    </message>
    <message>
        <source>Asking your friend…</source>
        <translation>Preguntando a tu amigo…</translation>
    </message>
    <message>
        <source>Asleep</source>
        <translation>Dormido</translation>
    </message>
    <message>
        <source>Awake</source>
        <translation>Despierta</translation>
    </message>
    <message>
        <source>Ball pass</source>
        <translation>Pase de pelota</translation>
    </message>
    <message>
        <source>Bath</source>
        <extracomment>A need's bar in the menu: having a bath</extracomment>
        <translation>Baño</translation>
    </message>
    <message>
        <source>Bedtime %1 · Quiet %2</source>
        <translation>Hora de dormir %1 · Silencio %2</translation>
    </message>
    <message>
        <source>Bedtime %1 · Quiet hours off</source>
        <translation>Hora de dormir %1 · Horas de silencio desactivadas</translation>
    </message>
    <message>
        <source>Bedtime and quiet hours are off</source>
        <translation>La hora de dormir y las horas de silencio están desactivadas</translation>
    </message>
    <message>
        <source>Bedtime off · Quiet %1</source>
        <translation>Hora de dormir desactivada · Silencio %1</translation>
    </message>
    <message>
        <source>Behaviour &amp; Schedule</source>
        <translation>Comportamiento y horario</translation>
    </message>
    <message>
        <source>Bell collar</source>
        <translation>Collar con cascabel</translation>
    </message>
    <message>
        <source>Both</source>
        <extracomment>Where the app shows: in the tray and in the task bar</extracomment>
        <translation>Ambos</translation>
    </message>
    <message>
        <source>Both picked. Showing…</source>
        <translation>Los dos eligieron. Mostrando…</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Parte de abajo</translation>
    </message>
    <message>
        <source>Bow</source>
        <translation>Lazo</translation>
    </message>
    <message>
        <source>Bring to the Desktop</source>
        <translation>Llevar al escritorio</translation>
    </message>
    <message>
        <source>Bring your own character to your desktop</source>
        <translation>Lleva tu propio personaje a tu escritorio</translation>
    </message>
    <message>
        <source>Busy!</source>
        <translation>¡Ocupado!</translation>
    </message>
    <message>
        <source>By my region</source>
        <translation>Según mi región</translation>
    </message>
    <message>
        <source>COMING SOON</source>
        <translation>PRÓXIMAMENTE</translation>
    </message>
    <message>
        <source>Can be taken in %1 hours</source>
        <extracomment>A Collection card: whole hours until it can be taken</extracomment>
        <translation>Disponible en %1 horas</translation>
    </message>
    <message>
        <source>Can be taken within the hour</source>
        <translation>Disponible dentro de una hora</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Carry</source>
        <extracomment>A help topic's title: picking the pet up and throwing it</extracomment>
        <translation>Llevar</translation>
    </message>
    <message>
        <source>Catches: %1</source>
        <translation>Atrapadas: %1</translation>
    </message>
    <message>
        <source>Chaotic Goose</source>
        <translation>Ganso Caótico</translation>
    </message>
    <message>
        <source>Character: click a name, and that pet comes to your desktop.</source>
        <extracomment>Help, Pet: the menu's character row</extracomment>
        <translation>Personaje: haz clic en un nombre y esa mascota llega a tu escritorio.</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>Check that you both see the same four pictures, then pair.</source>
        <extracomment>Help, Together</extracomment>
        <translation>Comprobad que los dos veis las mismas cuatro imágenes y emparejaos.</translation>
    </message>
    <message>
        <source>Choice Spar and live Ball Pass rallies.</source>
        <translation>Duelo de elección y pases de pelota en directo.</translation>
    </message>
    <message>
        <source>Choice spar</source>
        <translation>Duelo de elección</translation>
    </message>
    <message>
        <source>Christmas</source>
        <extracomment>The wardrobe's Christmas pack: its name on the Packs tab</extracomment>
        <translation>Navidad</translation>
    </message>
    <message>
        <source>Click a card in the menu to send it there now.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>Haz clic en una tarjeta del menú para mandarla ya.</translation>
    </message>
    <message>
        <source>Click a card to send</source>
        <translation>Haz clic en una tarjeta para enviarla</translation>
    </message>
    <message>
        <source>Click it to wake it up. It may grumble.</source>
        <extracomment>Help, Sleep</extracomment>
        <translation>Haz clic para despertarla. Puede que refunfuñe.</translation>
    </message>
    <message>
        <source>Click your pet as the ball reaches it.</source>
        <translation>Haz clic en tu mascota cuando le llegue la pelota.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>Colección</translation>
    </message>
    <message>
        <source>Collection: every character, the ones you have and how to get the others. A locked name opens it too.</source>
        <extracomment>Help, Pet: the menu's Collection… button and its locked characters</extracomment>
        <translation>Colección: todos los personajes, los que tienes y cómo conseguir los demás. Un nombre bloqueado también la abre.</translation>
    </message>
    <message>
        <source>Collection…</source>
        <translation>Colección…</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Conectando…</translation>
    </message>
    <message>
        <source>Copycat</source>
        <extracomment>A game's card in the menu: the pet shows touches, the person does them back</extracomment>
        <translation>Imitar</translation>
    </message>
    <message>
        <source>Coral</source>
        <translation>Coral</translation>
    </message>
    <message>
        <source>Crown</source>
        <translation>Corona</translation>
    </message>
    <message>
        <source>Custom 3D</source>
        <translation>3D a medida</translation>
    </message>
    <message>
        <source>Day %1 together! Thank you for having me.</source>
        <translation>¡%1 días juntos! Gracias por tenerme contigo.</translation>
    </message>
    <message>
        <source>Day %1 with you</source>
        <translation>Día %1 contigo</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Rechazar</translation>
    </message>
    <message>
        <source>Delete Everything</source>
        <translation>Borrar todo</translation>
    </message>
    <message>
        <source>Delete everything?</source>
        <translation>¿Borrar todo?</translation>
    </message>
    <message>
        <source>Do its touches back, in order</source>
        <extracomment>Tooltip on the Copycat card in the menu</extracomment>
        <translation>Repite sus toques, en orden</translation>
    </message>
    <message>
        <source>Dodge</source>
        <translation>Esquivar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Dragon</source>
        <translation>Dragón</translation>
    </message>
    <message>
        <source>Dragon hatchling</source>
        <translation>Cría de dragón</translation>
    </message>
    <message>
        <source>EXP</source>
        <extracomment>The pet's experience bar in the menu, as in games: care toward the next stage</extracomment>
        <translation>EXP</translation>
    </message>
    <message>
        <source>Elder dragon</source>
        <translation>Dragón anciano</translation>
    </message>
    <message>
        <source>Emotes</source>
        <translation>Gestos</translation>
    </message>
    <message>
        <source>Encrypted · Verified with 4 pictures</source>
        <translation>Cifrado · Verificado con 4 imágenes</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Terminar</translation>
    </message>
    <message>
        <source>Every item fits every character.</source>
        <translation>Cada prenda le queda bien a cada personaje.</translation>
    </message>
    <message>
        <source>Everything was deleted.</source>
        <translation>Se borró todo.</translation>
    </message>
    <message>
        <source>Fast</source>
        <extracomment>The walking speed: quick</extracomment>
        <translation>Rápida</translation>
    </message>
    <message>
        <source>Feedback</source>
        <extracomment>The menu's button and its window: write to support</extracomment>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>Feels like %1</source>
        <translation>Sensación de %1</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>Pies</translation>
    </message>
    <message>
        <source>Fetch</source>
        <extracomment>A game's card in the menu: throw a ball, the pet brings it back</extracomment>
        <translation>Buscar la pelota</translation>
    </message>
    <message>
        <source>Fetch, Copycat and Hide and Seek start from the menu while it is awake.</source>
        <extracomment>Help, Games</extracomment>
        <translation>Buscar la pelota, Imitar y Escondite se inician desde el menú mientras está despierta.</translation>
    </message>
    <message>
        <source>First special character</source>
        <translation>Primer personaje especial</translation>
    </message>
    <message>
        <source>First times %1/%2</source>
        <extracomment>The care bar's tooltip: care from things done for the first time today, of its daily ceiling</extracomment>
        <translation>Primeras veces %1/%2</translation>
    </message>
    <message>
        <source>Fly Chase</source>
        <extracomment>A game's card in the menu, for a pet that flies: it chases a fly through the air</extracomment>
        <translation>Caza de moscas</translation>
    </message>
    <message>
        <source>Food</source>
        <extracomment>A need's bar in the menu: eating</extracomment>
        <translation>Comida</translation>
    </message>
    <message>
        <source>Fox</source>
        <translation>Zorro</translation>
    </message>
    <message>
        <source>Fun</source>
        <extracomment>A need's bar in the menu: playing, the television</extracomment>
        <translation>Diversión</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Juegos</translation>
    </message>
    <message>
        <source>Games %1/%2</source>
        <extracomment>The care bar's tooltip: care from games played today, of its daily ceiling</extracomment>
        <translation>Juegos %1/%2</translation>
    </message>
    <message>
        <source>Gift</source>
        <translation>Regalo</translation>
    </message>
    <message>
        <source>Gift sack</source>
        <extracomment>A wardrobe item: Santa's sack with presents, carried on the back</extracomment>
        <translation>Saco de regalos</translation>
    </message>
    <message>
        <source>Gifts and letters</source>
        <translation>Regalos y cartas</translation>
    </message>
    <message>
        <source>Give it a name</source>
        <translation>Ponle un nombre</translation>
    </message>
    <message>
        <source>Give your dragon a name</source>
        <translation>Ponle nombre a tu dragón</translation>
    </message>
    <message>
        <source>Glasses</source>
        <translation>Gafas</translation>
    </message>
    <message>
        <source>Goes to bed at bedtime</source>
        <translation>Se acuesta a la hora de dormir</translation>
    </message>
    <message>
        <source>Greet</source>
        <translation>Saludar</translation>
    </message>
    <message>
        <source>Greet, spar, play tag, or picnic side by side.</source>
        <translation>Saludaos, peleaos de broma, jugad a pillar o haced un pícnic juntos.</translation>
    </message>
    <message>
        <source>Grow</source>
        <translation>Crecer</translation>
    </message>
    <message>
        <source>Growing Up</source>
        <extracomment>A help topic's title: how the pet grows with care</extracomment>
        <translation>Crecer</translation>
    </message>
    <message>
        <source>HP</source>
        <extracomment>The pet's health bar in the menu, as in games</extracomment>
        <translation>PS</translation>
    </message>
    <message>
        <source>HP is its health. EXP fills up with care.</source>
        <extracomment>Help, Growing Up: the menu's HP and EXP bars</extracomment>
        <translation>PS es su salud. La EXP se llena con los cuidados.</translation>
    </message>
    <message>
        <source>Head</source>
        <translation>Cabeza</translation>
    </message>
    <message>
        <source>Heart</source>
        <translation>Corazón</translation>
    </message>
    <message>
        <source>Hello! Your pet has moved in.</source>
        <translation>¡Hola! Tu mascota ya vive contigo.</translation>
    </message>
    <message>
        <source>Help</source>
        <extracomment>Settings' tab and the menu's button: how to play, short</extracomment>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Oculto</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Hide and Seek</source>
        <extracomment>A game's card in the menu: the pet hides behind a prop, the person finds it</extracomment>
        <translation>Escondite</translation>
    </message>
    <message>
        <source>High %1, low %2</source>
        <translation>Máxima %1, mínima %2</translation>
    </message>
    <message>
        <source>Holly wreath</source>
        <extracomment>A wardrobe item: a holly wreath with red berries worn round the neck</extracomment>
        <translation>Corona de acebo</translation>
    </message>
    <message>
        <source>How it works</source>
        <extracomment>An info button's label: it shows how a part of the app works</extracomment>
        <translation>Cómo funciona</translation>
    </message>
    <message>
        <source>I got a bit dusty.</source>
        <translation>Me he llenado un poco de polvo.</translation>
    </message>
    <message>
        <source>I got bored.</source>
        <translation>Me he aburrido.</translation>
    </message>
    <message>
        <source>I got hungry.</source>
        <translation>Me ha entrado hambre.</translation>
    </message>
    <message>
        <source>I got sleepy.</source>
        <translation>Me ha entrado sueño.</translation>
    </message>
    <message>
        <source>I really need the toilet.</source>
        <translation>Necesito ir al aseo ya.</translation>
    </message>
    <message>
        <source>I'm tired.</source>
        <translation>Estoy cansado.</translation>
    </message>
    <message>
        <source>Id %1 · on this computer only</source>
        <extracomment>A taken Collection card: its pet id</extracomment>
        <translation>Id. %1 · solo en este ordenador</translation>
    </message>
    <message>
        <source>It also gets an id of its own, kept on this computer only.</source>
        <translation>También recibe un identificador propio, guardado solo en este ordenador.</translation>
    </message>
    <message>
        <source>It chases a fly in the air; will it catch it?</source>
        <extracomment>Tooltip on the Fly Chase card in the menu</extracomment>
        <translation>Persigue una mosca en el aire; ¿la atrapará?</translation>
    </message>
    <message>
        <source>It hides; click it to find it</source>
        <extracomment>Tooltip on the Hide and Seek card in the menu</extracomment>
        <translation>Se esconde; haz clic para encontrarla</translation>
    </message>
    <message>
        <source>It is your pet's bedtime (%1), so it soon goes to sleep. A click on it wakes it.</source>
        <translation>Es la hora de dormir de tu mascota (%1), así que pronto se dormirá. Un clic sobre ella la despierta.</translation>
    </message>
    <message>
        <source>It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away and answers when you click it. The Pelorix window, which opens next, hides it or pauses it.</source>
        <translation>Vive en la parte de abajo de tu pantalla. Mira hacia el puntero, pasea, echa la siesta cuando no estás y responde cuando haces clic en ella. La ventana Pelorix, que se abre a continuación, la oculta o la pone en pausa.</translation>
    </message>
    <message>
        <source>It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away and answers when you click it. The tray item's menu hides it or pauses it.</source>
        <translation>Vive en la parte de abajo de tu pantalla. Mira hacia el puntero, pasea, echa la siesta cuando no estás y responde cuando haces clic en ella. El menú del icono de la bandeja la oculta o la pone en pausa.</translation>
    </message>
    <message>
        <source>It naps when your computer is idle, and goes to bed at bedtime.</source>
        <extracomment>Help, Sleep</extracomment>
        <translation>Echa la siesta cuando tu ordenador está inactivo y se acuesta a la hora de dormir.</translation>
    </message>
    <message>
        <source>It never asks for a permission unless you turn on notifications.</source>
        <translation>Nunca pide un permiso, salvo que actives las notificaciones.</translation>
    </message>
    <message>
        <source>It never reads your keyboard, your screen, your clipboard or your files.</source>
        <translation>Nunca lee tu teclado, tu pantalla, tu portapapeles ni tus archivos.</translation>
    </message>
    <message>
        <source>It never takes a click outside its own body.</source>
        <translation>Nunca recibe un clic fuera de su propio cuerpo.</translation>
    </message>
    <message>
        <source>It will go by itself soon, or click its bar in the menu to send it now.</source>
        <translation>Pronto irá por su cuenta, o haz clic en su barra del menú para que vaya ya.</translation>
    </message>
    <message>
        <source>It's been so long! You're back at last.</source>
        <translation>¡Cuánto tiempo! Por fin has vuelto.</translation>
    </message>
    <message>
        <source>It's my birthday! %1 years with you today.</source>
        <translation>¡Es mi cumpleaños! Hoy hace %1 años contigo.</translation>
    </message>
    <message>
        <source>It's my birthday! One year with you today.</source>
        <translation>¡Es mi cumpleaños! Hoy hace un año contigo.</translation>
    </message>
    <message>
        <source>Keepsakes…</source>
        <translation>Recuerdos…</translation>
    </message>
    <message>
        <source>Knit scarf</source>
        <extracomment>A wardrobe item: a chunky striped knitted scarf</extracomment>
        <translation>Bufanda de punto</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message>
        <source>Let go while moving to throw it.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>Suelta mientras mueves para lanzarla.</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Carta</translation>
    </message>
    <message>
        <source>Live Emotes</source>
        <translation>Gestos en directo</translation>
    </message>
    <message>
        <source>Lv %1</source>
        <extracomment>The pet's level beside the EXP bar in the menu, as in games</extracomment>
        <translation>Nv. %1</translation>
    </message>
    <message>
        <source>Max</source>
        <extracomment>The EXP bar in the menu at the last stage: fully grown</extracomment>
        <translation>Máx.</translation>
    </message>
    <message>
        <source>Mint</source>
        <translation>Menta</translation>
    </message>
    <message>
        <source>Move the app to your Applications folder to get updates.</source>
        <translation>Mueve la app a tu carpeta de aplicaciones para recibir actualizaciones.</translation>
    </message>
    <message>
        <source>Multiplayer</source>
        <translation>Multijugador</translation>
    </message>
    <message>
        <source>Mute Sounds</source>
        <translation>Silenciar sonidos</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Name It</source>
        <translation>Ponerle nombre</translation>
    </message>
    <message>
        <source>Needs</source>
        <translation>Necesidades</translation>
    </message>
    <message>
        <source>Needs %1/%2</source>
        <extracomment>The care bar's tooltip: care from needs seen to today, of its daily ceiling</extracomment>
        <translation>Necesidades %1/%2</translation>
    </message>
    <message>
        <source>No</source>
        <extracomment>A Collection card's sound effects plate: the character has none</extracomment>
        <translation>No</translation>
    </message>
    <message>
        <source>No seasons</source>
        <translation>Sin estaciones</translation>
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
        <translation>Hemisferio norte</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Ahora no</translation>
    </message>
    <message>
        <source>Not sent. Nothing is kept for later.</source>
        <translation>No enviado. No se guarda nada para después.</translation>
    </message>
    <message>
        <source>Not sent: %1 is not here. Nothing is kept for later.</source>
        <translation>No enviado: %1 no está. No se guarda nada para después.</translation>
    </message>
    <message>
        <source>Not sent: your friend is not here. Nothing is kept for later.</source>
        <translation>No enviado: tu amigo no está. No se guarda nada para después.</translation>
    </message>
    <message>
        <source>Nothing leaves this computer: this copy asks no server for anything.</source>
        <translation>Nada sale de este ordenador: esta copia no pide nada a ningún servidor.</translation>
    </message>
    <message>
        <source>Nothing worn right now</source>
        <translation>Ahora no lleva nada</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Océano</translation>
    </message>
    <message>
        <source>On your desktop</source>
        <translation>En tu escritorio</translation>
    </message>
    <message>
        <source>Once a day the app asks %1 whether a newer version is out. You can turn the update check off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer.</source>
        <translation>Una vez al día la app pregunta a %1 si hay una versión nueva. Puedes desactivar la búsqueda de actualizaciones en la página «Acerca de» de Ajustes, que también enlaza la política de privacidad. Nada más sale de este ordenador.</translation>
    </message>
    <message>
        <source>One of you said no, or closed the window.</source>
        <translation>Uno de los dos dijo que no o cerró la ventana.</translation>
    </message>
    <message>
        <source>Open Pelorix</source>
        <translation>Abrir Pelorix</translation>
    </message>
    <message>
        <source>Open the Gift</source>
        <translation>Abrir el regalo</translation>
    </message>
    <message>
        <source>Out of sight</source>
        <translation>Fuera de la vista</translation>
    </message>
    <message>
        <source>Packs</source>
        <translation>Packs</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>Emparejar</translation>
    </message>
    <message>
        <source>Pair with a Friend…</source>
        <translation>Emparejar con un amigo…</translation>
    </message>
    <message>
        <source>Pair: one of you gets a code, the other types it in.</source>
        <extracomment>Help, Together</extracomment>
        <translation>Emparejar: uno obtiene un código y el otro lo escribe.</translation>
    </message>
    <message>
        <source>Pairing did not work. Check the connection and try again.</source>
        <translation>No se pudo emparejar. Comprueba la conexión y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Pair…</source>
        <translation>Emparejar…</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pausa</translation>
    </message>
    <message>
        <source>Paused: the last two launches did not finish</source>
        <translation>En pausa: los dos últimos inicios no terminaron</translation>
    </message>
    <message>
        <source>Paused: the scene stopped three times in a minute</source>
        <translation>En pausa: la escena se detuvo tres veces en un minuto</translation>
    </message>
    <message>
        <source>Pelorix needs something</source>
        <translation>Pelorix necesita algo</translation>
    </message>
    <message>
        <source>Pet</source>
        <translation>Mascota</translation>
    </message>
    <message>
        <source>Pet it: move the cursor gently over its head. No click.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Acaríciala: pasa el cursor con suavidad por su cabeza. Sin hacer clic.</translation>
    </message>
    <message>
        <source>Petting %1/%2</source>
        <extracomment>The care bar's tooltip: care from petting and treats today, of its daily ceiling</extracomment>
        <translation>Mimos %1/%2</translation>
    </message>
    <message>
        <source>Petting, games and needs give care, up to a full day each day.</source>
        <extracomment>Help, Growing Up: the menu's Today bar</extracomment>
        <translation>Las caricias, los juegos y las necesidades cuentan como cuidados, hasta un día completo cada día.</translation>
    </message>
    <message>
        <source>Pick up the ball and throw it</source>
        <extracomment>Tooltip on the Fetch card in the menu</extracomment>
        <translation>Recoge la pelota y lánzala</translation>
    </message>
    <message>
        <source>Picnic</source>
        <translation>Pícnic</translation>
    </message>
    <message>
        <source>Play Together</source>
        <translation>Jugar juntos</translation>
    </message>
    <message>
        <source>Poke: click it once.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Toque: haz clic una vez.</translation>
    </message>
    <message>
        <source>Pounce</source>
        <translation>Saltar</translation>
    </message>
    <message>
        <source>Press and drag to pick it up. Let go to put it down.</source>
        <extracomment>Help, Carry</extracomment>
        <translation>Pulsa y arrastra para cogerla. Suelta para dejarla.</translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation>Horas de silencio</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Red nose</source>
        <extracomment>A wardrobe item: a round, glowing red nose</extracomment>
        <translation>Nariz roja</translation>
    </message>
    <message>
        <source>Reindeer antlers</source>
        <extracomment>A wardrobe item: reindeer antlers on a band, with little bells</extracomment>
        <translation>Cuernos de reno</translation>
    </message>
    <message>
        <source>Request Your Own 3D Interactive Model</source>
        <translation>Pide tu propio modelo 3D interactivo</translation>
    </message>
    <message>
        <source>Rest</source>
        <extracomment>A need's bar in the menu: sitting down on the bench</extracomment>
        <translation>Descanso</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <source>Rose</source>
        <translation>Rosa</translation>
    </message>
    <message>
        <source>Rose</source>
        <comment>A gift: a single rose, the flower</comment>
        <translation>Rosa</translation>
    </message>
    <message>
        <source>Santa belt</source>
        <extracomment>A wardrobe item: a wide black belt with a big gold buckle</extracomment>
        <translation>Cinturón de Papá Noel</translation>
    </message>
    <message>
        <source>Santa hat</source>
        <extracomment>A wardrobe item: a red Santa hat with a fur brim and a pompom</extracomment>
        <translation>Gorro de Papá Noel</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>Escenas</translation>
    </message>
    <message>
        <source>Seasons</source>
        <translation>Estaciones</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Send Feedback…</source>
        <translation>Enviar comentarios…</translation>
    </message>
    <message>
        <source>Send a Gift…</source>
        <translation>Enviar un regalo…</translation>
    </message>
    <message>
        <source>Send hearts and waves whenever your friend is here.</source>
        <translation>Envía corazones y saludos cuando tu amigo esté aquí.</translation>
    </message>
    <message>
        <source>Send it there now</source>
        <extracomment>Tooltip on a need's bar in the menu: a click sends the pet to that scene</extracomment>
        <translation>Enviarlo allí ahora</translation>
    </message>
    <message>
        <source>Send yarn, a rose, or a note your pet delivers.</source>
        <translation>Envía lana, una rosa o una nota que entrega tu mascota.</translation>
    </message>
    <message>
        <source>Set Hours…</source>
        <translation>Ajustar horas…</translation>
    </message>
    <message>
        <source>Set complete!</source>
        <translation>¡Conjunto completo!</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Ajustes…</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Shows in</source>
        <translation>Se muestra en</translation>
    </message>
    <message>
        <source>Shows over full-screen apps</source>
        <translation>Se muestra sobre apps a pantalla completa</translation>
    </message>
    <message>
        <source>Six bars: food, sleep, toilet, bath, fun and rest. They go down over time.</source>
        <extracomment>Help, Needs</extracomment>
        <translation>Seis barras: comida, sueño, aseo, baño, diversión y descanso. Bajan con el tiempo.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Size: how big it stands on your desktop.</source>
        <extracomment>Help, Pet: the menu's size row</extracomment>
        <translation>Tamaño: lo grande que se ve en tu escritorio.</translation>
    </message>
    <message>
        <source>Slate</source>
        <translation>Pizarra</translation>
    </message>
    <message>
        <source>Sleep</source>
        <extracomment>A need's bar in the menu: sleeping</extracomment>
        <translation>Sueño</translation>
    </message>
    <message>
        <source>Sleeps when the computer is idle</source>
        <translation>Duerme cuando el ordenador está inactivo</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Pequeño</translation>
    </message>
    <message>
        <source>Some of it could not be deleted.</source>
        <translation>Una parte no se pudo borrar.</translation>
    </message>
    <message>
        <source>Sound effects</source>
        <translation>Efectos de sonido</translation>
    </message>
    <message>
        <source>Sound: its voice and sounds. Click the speaker to mute them.</source>
        <extracomment>Help, Pet: the menu's sound row</extracomment>
        <translation>Sonido: su voz y sus sonidos. Haz clic en el altavoz para silenciarlos.</translation>
    </message>
    <message>
        <source>Southern Hemisphere</source>
        <translation>Hemisferio sur</translation>
    </message>
    <message>
        <source>Spar</source>
        <translation>Pelea de juego</translation>
    </message>
    <message>
        <source>Spend %1 hours with the fox: %2 / %1 h</source>
        <extracomment>A Collection card: hours with the fox, done of the goal</extracomment>
        <translation>Pasa %1 horas con el zorro: %2 / %1 h</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Etapa</translation>
    </message>
    <message>
        <source>Start the Pet</source>
        <translation>Iniciar la mascota</translation>
    </message>
    <message>
        <source>Start the Scene</source>
        <translation>Iniciar la escena</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Swat</source>
        <translation>Zarpazo</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Pilla pilla</translation>
    </message>
    <message>
        <source>Take All Off</source>
        <translation>Quitar todo</translation>
    </message>
    <message>
        <source>Take Off</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Take and Name</source>
        <extracomment>A Collection card: take the character</extracomment>
        <translation>Conseguir y nombrar</translation>
    </message>
    <message>
        <source>Task Bar</source>
        <extracomment>Where the app shows: its window in the task bar</extracomment>
        <translation>Barra de tareas</translation>
    </message>
    <message>
        <source>Tell me when a need is low</source>
        <translation>Avísame cuando una necesidad esté baja</translation>
    </message>
    <message>
        <source>That code did not work. Check it with your friend, or ask for a new one.</source>
        <translation>Ese código no funcionó. Compruébalo con tu amigo o pide uno nuevo.</translation>
    </message>
    <message>
        <source>The Fat Cat</source>
        <translation>El Gato Gordo</translation>
    </message>
    <message>
        <source>The ball dropped. Catches: %1.</source>
        <translation>La pelota cayó. Atrapadas: %1.</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>El personaje que elegiste ya no se ofrece, así que vuelve el zorro.</translation>
    </message>
    <message>
        <source>The characters you have and can take</source>
        <translation>Los personajes que tienes y puedes conseguir</translation>
    </message>
    <message>
        <source>The code expired. Get a new one to try again.</source>
        <translation>El código caducó. Consigue uno nuevo para volver a intentarlo.</translation>
    </message>
    <message>
        <source>The connection to the relay was lost, so playing together ended.</source>
        <translation>Se perdió la conexión con el relé, así que se acabó jugar juntos.</translation>
    </message>
    <message>
        <source>The connection was cut after the pictures were shown. If this happens again, someone may be interfering: pair only when you can compare the pictures with your friend directly.</source>
        <translation>La conexión se cortó después de mostrar las imágenes. Si vuelve a pasar, puede que alguien esté interfiriendo: emparejaos solo cuando podáis comparar las imágenes directamente.</translation>
    </message>
    <message>
        <source>The connection was cut before you both said yes.</source>
        <translation>La conexión se cortó antes de que los dos aceptarais.</translation>
    </message>
    <message>
        <source>The dragon grows up as its EXP fills.</source>
        <extracomment>Help, Growing Up</extracomment>
        <translation>El dragón crece a medida que se llena su EXP.</translation>
    </message>
    <message>
        <source>The game ended: a move did not match what was promised.</source>
        <translation>El juego terminó: una jugada no coincidía con lo prometido.</translation>
    </message>
    <message>
        <source>The game ended: the connection or Together ended.</source>
        <translation>El juego terminó: se cortó la conexión o terminó Juntos.</translation>
    </message>
    <message>
        <source>The relay is busy. Try again in a few minutes.</source>
        <translation>El relé está ocupado. Inténtalo dentro de unos minutos.</translation>
    </message>
    <message>
        <source>The scene could not start</source>
        <translation>No se pudo iniciar la escena</translation>
    </message>
    <message>
        <source>The scene did not play on both sides, so it did not start.</source>
        <translation>La escena no se reprodujo en los dos lados, así que no empezó.</translation>
    </message>
    <message>
        <source>The scene is off until you start it.</source>
        <translation>La escena está detenida hasta que la inicies.</translation>
    </message>
    <message>
        <source>The spar ended in a tie.</source>
        <translation>El duelo terminó en empate.</translation>
    </message>
    <message>
        <source>Then your pets visit, play and send gifts.</source>
        <extracomment>Help, Together</extracomment>
        <translation>Después vuestras mascotas se visitan, juegan y se envían regalos.</translation>
    </message>
    <message>
        <source>This build has no update feed, so it cannot check for updates.</source>
        <translation>Esta versión no tiene fuente de actualizaciones, así que no puede buscarlas.</translation>
    </message>
    <message>
        <source>This deletes your profile, your pet's name, mood, needs, growth, the days it remembers, the saved weather, the usage counts not sent yet, the gifts and letters from your friend, its keys and its pairings from this computer. A paired friend is told once this computer reaches the server, and the server forgets the install number if one was on. It cannot be undone.</source>
        <translation>Esto borra de este ordenador tu perfil, el nombre, el ánimo, las necesidades y el crecimiento de tu mascota, los días que recuerda, el tiempo guardado, los recuentos de uso aún no enviados, los regalos y cartas de tu amigo, sus claves y sus emparejamientos. Un amigo emparejado se entera en cuanto este ordenador llegue al servidor, y el servidor olvida el número de instalación si estaba activado. No se puede deshacer.</translation>
    </message>
    <message>
        <source>This version is too old to pair. Update the app first.</source>
        <translation>Esta versión es demasiado antigua para emparejar. Actualiza primero la app.</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Today</source>
        <extracomment>The day's care bar in the menu: how much care the pet had today, out of a full day</extracomment>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>Juntos</translation>
    </message>
    <message>
        <source>Toilet</source>
        <extracomment>A need's bar in the menu: the toilet</extracomment>
        <translation>Aseo</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Parte de arriba</translation>
    </message>
    <message>
        <source>Total levels</source>
        <translation>Niveles en total</translation>
    </message>
    <message>
        <source>Touch</source>
        <extracomment>A help topic's title: touching the pet with the pointer</extracomment>
        <translation>Tocar</translation>
    </message>
    <message>
        <source>Trash CEO</source>
        <translation>Jefe de la Basura</translation>
    </message>
    <message>
        <source>Tray</source>
        <extracomment>Where the app shows: the tray of the desktop's panel</extracomment>
        <translation>Bandeja</translation>
    </message>
    <message>
        <source>Treat: hold the cursor still at its mouth.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Premio: deja el cursor quieto junto a su boca.</translation>
    </message>
    <message>
        <source>Turn Effect Off</source>
        <translation>Desactivar efecto</translation>
    </message>
    <message>
        <source>Turn Effect On</source>
        <translation>Activar efecto</translation>
    </message>
    <message>
        <source>Turn Multiplayer On</source>
        <translation>Activar multijugador</translation>
    </message>
    <message>
        <source>Turn Sounds On</source>
        <translation>Activar sonidos</translation>
    </message>
    <message>
        <source>Two pairings were cut off today after the pictures were shown. Someone may be interfering: pair only when you can compare the pictures with your friend directly.</source>
        <translation>Hoy se cortaron dos emparejamientos después de mostrar las imágenes. Puede que alguien esté interfiriendo: emparejaos solo cuando podáis comparar las imágenes directamente.</translation>
    </message>
    <message>
        <source>Two-Player Games</source>
        <translation>Juegos para dos</translation>
    </message>
    <message>
        <source>Up to three times a day</source>
        <translation>Hasta tres veces al día</translation>
    </message>
    <message>
        <source>Up to three times a day the relay is asked for the weather where you are, and once a day it gets a usage report: settings and counts, no name or address. Once a day the app also asks %1 whether a newer version is out. You can turn the report and the update check off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer unless you pair with a friend.</source>
        <translation>Hasta tres veces al día se pregunta al relé por el tiempo donde estás, y una vez al día recibe un informe de uso: ajustes y recuentos, sin nombre ni dirección. Una vez al día la app también pregunta a %1 si hay una versión nueva. Puedes desactivar el informe y la búsqueda de actualizaciones en la página «Acerca de» de Ajustes, que también enlaza la política de privacidad. Nada más sale de este ordenador, salvo que te emparejes con un amigo.</translation>
    </message>
    <message>
        <source>Up to three times a day the relay is asked for the weather where you are, and once a day it gets a usage report: settings and counts, no name or address. You can turn the report off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer unless you pair with a friend.</source>
        <translation>Hasta tres veces al día se pregunta al relé por el tiempo donde estás, y una vez al día recibe un informe de uso: ajustes y recuentos, sin nombre ni dirección. Puedes desactivar el informe en la página «Acerca de» de Ajustes, que también enlaza la política de privacidad. Nada más sale de este ordenador, salvo que te emparejes con un amigo.</translation>
    </message>
    <message>
        <source>Update to %1…</source>
        <translation>Actualizar a %1…</translation>
    </message>
    <message>
        <source>Update…</source>
        <translation>Actualizar…</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <extracomment>The version capsule read aloud: the version, then the build number</extracomment>
        <translation>Versión %1 (%2)</translation>
    </message>
    <message>
        <source>Version %1 is ready.</source>
        <translation>La versión %1 está lista.</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Violeta</translation>
    </message>
    <message>
        <source>Visits &amp; Scenes</source>
        <translation>Visitas y escenas</translation>
    </message>
    <message>
        <source>Visits are paused in Settings.</source>
        <translation>Las visitas están en pausa en Ajustes.</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Waiting for %1 to pick…</source>
        <translation>Esperando a que %1 elija…</translation>
    </message>
    <message>
        <source>Waiting for your friend to pick…</source>
        <translation>Esperando a que tu amigo elija…</translation>
    </message>
    <message>
        <source>Waiting for your friend to say yes…</source>
        <translation>Esperando a que tu amigo acepte…</translation>
    </message>
    <message>
        <source>Waiting for your friend…</source>
        <translation>Esperando a tu amigo…</translation>
    </message>
    <message>
        <source>Wake to play</source>
        <translation>Despiértala para jugar</translation>
    </message>
    <message>
        <source>Waking up…</source>
        <translation>Despertando…</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>Velocidad al andar</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>Pasea por su cuenta</translation>
    </message>
    <message>
        <source>Wardrobe: the outfits and items it can wear, chosen in Settings.</source>
        <extracomment>Help, Pet: the menu's Wardrobe… button</extracomment>
        <translation>Armario: la ropa y los objetos que puede llevar, elegidos en Ajustes.</translation>
    </message>
    <message>
        <source>Wardrobe…</source>
        <translation>Armario…</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>Saludo</translation>
    </message>
    <message>
        <source>Wave the cursor near its head, and it chases it.</source>
        <extracomment>Help, Games</extracomment>
        <translation>Agita el cursor cerca de su cabeza y lo perseguirá.</translation>
    </message>
    <message>
        <source>Wear</source>
        <translation>Poner</translation>
    </message>
    <message>
        <source>Wear %1 at once for a surprise</source>
        <extracomment>A pack card's goal</extracomment>
        <translation>Ponte %1 a la vez para una sorpresa</translation>
    </message>
    <message>
        <source>Wearing</source>
        <translation>Puesto</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>Tiempo</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Bienvenida</translation>
    </message>
    <message>
        <source>What it never does</source>
        <translation>Lo que nunca hace</translation>
    </message>
    <message>
        <source>What to send</source>
        <translation>Qué enviar</translation>
    </message>
    <message>
        <source>What you can do together</source>
        <translation>Lo que podéis hacer juntos</translation>
    </message>
    <message>
        <source>Wiggle on its neck to scratch, rub its belly to tickle.</source>
        <extracomment>Help, Touch</extracomment>
        <translation>Menea el cursor en su cuello para rascarla y frota su barriga para hacerle cosquillas.</translation>
    </message>
    <message>
        <source>With a friend %1/%2</source>
        <extracomment>The care bar's tooltip: care from time with a paired friend today, of its daily ceiling</extracomment>
        <translation>Con un amigo %1/%2</translation>
    </message>
    <message>
        <source>With you</source>
        <translation>Contigo</translation>
    </message>
    <message>
        <source>Yarn</source>
        <translation>Ovillo</translation>
    </message>
    <message>
        <source>Yes</source>
        <extracomment>A Collection card's sound effects plate: the character has them</extracomment>
        <translation>Sí</translation>
    </message>
    <message>
        <source>You %1, %2 %3</source>
        <translation>Tú %1, %2 %3</translation>
    </message>
    <message>
        <source>You %1, your friend %2</source>
        <translation>Tú %1, tu amigo %2</translation>
    </message>
    <message>
        <source>You can play together when your friend is here.</source>
        <translation>Podéis jugar juntos cuando tu amigo esté aquí.</translation>
    </message>
    <message>
        <source>You can play together when your friend's pet wakes up.</source>
        <translation>Podéis jugar juntos cuando la mascota de tu amigo se despierte.</translation>
    </message>
    <message>
        <source>You stopped the game.</source>
        <translation>Paraste el juego.</translation>
    </message>
    <message>
        <source>You take the round.</source>
        <translation>Ganas la ronda.</translation>
    </message>
    <message>
        <source>You were away a whole week!</source>
        <translation>¡Estuviste fuera una semana entera!</translation>
    </message>
    <message>
        <source>You were away all night. Welcome back!</source>
        <translation>Estuviste fuera toda la noche. ¡Bienvenido de nuevo!</translation>
    </message>
    <message>
        <source>You were gone a while. Welcome back!</source>
        <translation>Estuviste fuera un rato. ¡Bienvenido de nuevo!</translation>
    </message>
    <message>
        <source>You won the spar.</source>
        <translation>Ganaste el duelo.</translation>
    </message>
    <message>
        <source>You: %1. %2: %3.</source>
        <translation>Tú: %1. %2: %3.</translation>
    </message>
    <message>
        <source>Young dragon</source>
        <translation>Dragón joven</translation>
    </message>
    <message>
        <source>Your dragon is yours to keep. It now has an id of its own, kept on this computer only.</source>
        <translation>Tu dragón es tuyo para siempre. Ahora tiene un identificador propio, guardado solo en este ordenador.</translation>
    </message>
    <message>
        <source>Your dragon's name</source>
        <translation>Nombre de tu dragón</translation>
    </message>
    <message>
        <source>Your friend</source>
        <translation>Tu amigo</translation>
    </message>
    <message>
        <source>Your friend asks to play together</source>
        <translation>Tu amigo quiere jugar juntos</translation>
    </message>
    <message>
        <source>Your pet is asleep. Wake it to play together.</source>
        <translation>Tu mascota está dormida. Despiértala para jugar juntos.</translation>
    </message>
    <message>
        <source>Your pet was not started, in case it was what stopped them. This desktop shows no tray item, so you can start it here.</source>
        <translation>Tu mascota no se inició, por si era ella la que los detenía. Este escritorio no muestra el icono en la bandeja, así que puedes iniciarla aquí.</translation>
    </message>
    <message>
        <source>Your pet's day</source>
        <translation>El día de tu mascota</translation>
    </message>
    <message>
        <source>Your pet's name</source>
        <translation>Nombre de tu mascota</translation>
    </message>
    <message>
        <source>Yours</source>
        <translation>Tuyo</translation>
    </message>
    <message>
        <source>with you for %1 h</source>
        <extracomment>The fox card: whole hours spent with the fox</extracomment>
        <translation>contigo desde hace %1 h</translation>
    </message>
</context>
<context>
    <name>GamesPlay</name>
    <message>
        <source>Accept</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Rechazar</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Juegos</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Dejarlo</translation>
    </message>
</context>
<context>
    <name>PairingWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Do you both see these four pictures?</source>
        <translation>¿Veis los dos estas cuatro imágenes?</translation>
    </message>
    <message>
        <source>Don't Pair</source>
        <translation>No emparejar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Enter a code</source>
        <translation>Introduce un código</translation>
    </message>
    <message>
        <source>Get a Code</source>
        <translation>Obtener código</translation>
    </message>
    <message>
        <source>Get a code and give it to your friend.</source>
        <translation>Consigue un código y dáselo a tu amigo.</translation>
    </message>
    <message>
        <source>Give this code to your friend. It works once, for 10 minutes.</source>
        <translation>Dale este código a tu amigo. Sirve una vez, durante 10 minutos.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Unirse</translation>
    </message>
    <message>
        <source>Not paired</source>
        <translation>Sin emparejar</translation>
    </message>
    <message>
        <source>Pair</source>
        <translation>Emparejar</translation>
    </message>
    <message>
        <source>Pair only if your friend sees the same four pictures, in the same order.</source>
        <translation>Emparejaos solo si tu amigo ve las mismas cuatro imágenes en el mismo orden.</translation>
    </message>
    <message>
        <source>Pair with someone</source>
        <translation>Emparejar con alguien</translation>
    </message>
    <message>
        <source>Paired</source>
        <translation>Emparejados</translation>
    </message>
    <message>
        <source>Pairing also turns Multiplayer on. If you don't pair, it goes back to how it was.</source>
        <translation>Emparejar también activa el multijugador. Si no os emparejáis, vuelve a como estaba.</translation>
    </message>
    <message>
        <source>Pairing is not available yet</source>
        <translation>Aún no se puede emparejar</translation>
    </message>
    <message>
        <source>Pairing needs the relay, which is not running yet. Nothing leaves this computer.</source>
        <translation>Para emparejar hace falta el relé, que aún no está en marcha. Nada sale de este ordenador.</translation>
    </message>
    <message>
        <source>To pair with someone else, unpair first in Settings.</source>
        <translation>Para emparejarte con otra persona, desempareja primero en Ajustes.</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Type the code your friend gave you.</source>
        <translation>Escribe el código que te dio tu amigo.</translation>
    </message>
    <message>
        <source>You are already paired</source>
        <translation>Ya estás emparejado</translation>
    </message>
    <message>
        <source>You will see when your friend is here: beside your pet and in the menu.</source>
        <translation>Verás cuándo está tu amigo: junto a tu mascota y en el menú.</translation>
    </message>
    <message>
        <source>Your code</source>
        <translation>Tu código</translation>
    </message>
</context>
<context>
    <name>Splash</name>
    <message>
        <source>Waking up…</source>
        <translation>Despertando…</translation>
    </message>
</context>
<context>
    <name>TogetherPlay</name>
    <message>
        <source>Accept</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Rechazar</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Terminar</translation>
    </message>
    <message>
        <source>Heart</source>
        <translation>Corazón</translation>
    </message>
    <message>
        <source>Play Together</source>
        <translation>Jugar juntos</translation>
    </message>
    <message>
        <source>Wave</source>
        <translation>Saludo</translation>
    </message>
</context>
<context>
    <name>QShortcut</name>
    <message>
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
</context>
</TS>
