<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Menu</name>
    <message>
        <source>%1%</source>
        <extracomment>A percentage in the menu (a need's level, the volume): %1 is the number; put the sign and any space as your language writes them</extracomment>
        <translation>%1 %</translation>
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
        <source>All Settings…</source>
        <translation>Todos los ajustes…</translation>
    </message>
    <message>
        <source>Amber</source>
        <translation>Ámbar</translation>
    </message>
    <message>
        <source>Asleep</source>
        <translation>Dormido</translation>
    </message>
    <message>
        <source>Awake</source>
        <translation>Despierto</translation>
    </message>
    <message>
        <source>Bath</source>
        <extracomment>A need's bar in the menu: having a bath</extracomment>
        <translation>Bañera</translation>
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
        <source>Behavior &amp; Schedule</source>
        <translation>Comportamiento y horario</translation>
    </message>
    <message>
        <source>Bell collar</source>
        <translation>Collar con cascabel</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Ambos</translation>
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
        <source>By my region</source>
        <translation>Según mi región</translation>
    </message>
    <message>
        <source>Chaotic Goose</source>
        <translation>Ganso Caótico</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>Click a card to send</source>
        <translation>Haz clic en una tarjeta para enviarlo</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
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
        <source>Day %1 with you</source>
        <translation>Día %1 contigo</translation>
    </message>
    <message>
        <source>Do its touches back, in order</source>
        <extracomment>Tooltip on the Copycat card in the menu</extracomment>
        <translation>Repite sus toques, en orden</translation>
    </message>
    <message>
        <source>Dock</source>
        <translation>Dock</translation>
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
        <source>Fast</source>
        <extracomment>The walking speed: quick</extracomment>
        <translation>Rápido</translation>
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
        <source>Gift sack</source>
        <extracomment>A wardrobe item: Santa's sack with presents, carried on the back</extracomment>
        <translation>Saco de regalos</translation>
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
        <source>Grow</source>
        <translation>Crecer</translation>
    </message>
    <message>
        <source>HP</source>
        <extracomment>The pet's health bar in the menu, as in games</extracomment>
        <translation>PS</translation>
    </message>
    <message>
        <source>Head</source>
        <translation>Cabeza</translation>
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
        <source>It chases a fly in the air; will it catch it?</source>
        <extracomment>Tooltip on the Fly Chase card in the menu</extracomment>
        <translation>Persigue una mosca en el aire; ¿la atrapará?</translation>
    </message>
    <message>
        <source>It hides; click it to find it</source>
        <extracomment>Tooltip on the Hide and Seek card in the menu</extracomment>
        <translation>Se esconde; haz clic para encontrarlo</translation>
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
        <source>Menu Bar</source>
        <translation>Barra de menús</translation>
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
        <source>Mute Sounds</source>
        <translation>Silenciar sonidos</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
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
        <source>No seasons</source>
        <translation>Sin estaciones</translation>
    </message>
    <message>
        <source>Normal</source>
        <extracomment>The walking speed: the usual pace</extracomment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Northern Hemisphere</source>
        <translation>Hemisferio norte</translation>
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
        <source>Out of sight</source>
        <translation>Fuera de la vista</translation>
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
        <source>Pet</source>
        <translation>Mascota</translation>
    </message>
    <message>
        <source>Petting %1/%2</source>
        <extracomment>The care bar's tooltip: care from petting and treats today, of its daily ceiling</extracomment>
        <translation>Mimos %1/%2</translation>
    </message>
    <message>
        <source>Pick up the ball and throw it</source>
        <extracomment>Tooltip on the Fetch card in the menu</extracomment>
        <translation>Recoge la pelota y lánzala</translation>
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
        <source>Seasons</source>
        <translation>Estaciones</translation>
    </message>
    <message>
        <source>Send it there now</source>
        <extracomment>Tooltip on a need's bar in the menu: a click sends the pet to that scene</extracomment>
        <translation>Enviarlo allí ahora</translation>
    </message>
    <message>
        <source>Set Hours…</source>
        <translation>Ajustar horas…</translation>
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
        <source>Size</source>
        <translation>Tamaño</translation>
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
        <source>Southern Hemisphere</source>
        <translation>Hemisferio sur</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Etapa</translation>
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
        <source>Tell me when a need is low</source>
        <translation>Avísame cuando una necesidad esté baja</translation>
    </message>
    <message>
        <source>The Fat Cat</source>
        <translation>El Gato Gordo</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>El personaje que elegiste ya no está disponible, así que vuelve el zorro.</translation>
    </message>
    <message>
        <source>The scene could not start</source>
        <translation>No se pudo iniciar la escena</translation>
    </message>
    <message>
        <source>The scene is off until you start it.</source>
        <translation>La escena está detenida hasta que la inicies.</translation>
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
        <translation>Baño</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Parte de arriba</translation>
    </message>
    <message>
        <source>Trash CEO</source>
        <translation>Jefe de la Basura</translation>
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
        <source>Turn Sounds On</source>
        <translation>Activar sonidos</translation>
    </message>
    <message>
        <source>Up to three times a day</source>
        <translation>Hasta tres veces al día</translation>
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
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Wake to play</source>
        <translation>Despiértalo para jugar</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>Velocidad al caminar</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>Pasea por su cuenta</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>Tiempo</translation>
    </message>
    <message>
        <source>With a friend %1/%2</source>
        <extracomment>The care bar's tooltip: care from time with a paired friend today, of its daily ceiling</extracomment>
        <translation>Con un amigo %1/%2</translation>
    </message>
    <message>
        <source>Young dragon</source>
        <translation>Dragón joven</translation>
    </message>
    <message>
        <source>Your pet's day</source>
        <translation>El día de tu mascota</translation>
    </message>
    <message>
        <source>Your pet's name</source>
        <translation>El nombre de tu mascota</translation>
    </message>
</context>
</TS>
