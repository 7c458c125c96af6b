<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Settings</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Your pet's name</source>
        <translation>Nombre de tu mascota</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Walking Speed</source>
        <translation>Velocidad al andar</translation>
    </message>
    <message>
        <source>Behaviour</source>
        <translation>Comportamiento</translation>
    </message>
    <message>
        <source>Plays sounds</source>
        <translation>Reproduce sonidos</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volumen</translation>
    </message>
    <message>
        <source>Walks about by itself</source>
        <translation>Pasea por su cuenta</translation>
    </message>
    <message>
        <source>Reduce Motion is on, so it stays in place.</source>
        <translation>«Reducir movimiento» está activado, así que se queda en su sitio.</translation>
    </message>
    <message>
        <source>Sleeps when the computer is idle</source>
        <translation>Duerme cuando el ordenador está inactivo</translation>
    </message>
    <message>
        <source>Shows over full-screen apps</source>
        <translation>Se muestra sobre apps a pantalla completa</translation>
    </message>
    <message>
        <source>Opens at login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message>
        <source>Tell me when a need is low</source>
        <translation>Avísame cuando una necesidad esté baja</translation>
    </message>
    <message>
        <source>A notification when your pet is hungry, sleepy, bored, tired, needs the toilet or a bath. It shows through your desktop's notifications.</source>
        <translation>Un aviso cuando tu mascota tiene hambre, sueño, se aburre, está cansada o necesita ir al aseo o un baño. Aparece en las notificaciones de tu escritorio.</translation>
    </message>
    <message>
        <source>Your desktop is not showing notifications: no notification service answered.</source>
        <translation>Tu escritorio no muestra notificaciones: ningún servicio de notificaciones respondió.</translation>
    </message>
    <message>
        <source>Weather</source>
        <translation>Tiempo</translation>
    </message>
    <message>
        <source>Data sources</source>
        <translation>Fuentes de datos</translation>
    </message>
    <message>
        <source>Up to three times a day the relay finds your area from your internet address and asks a weather service; your computer sends no location. Your pet says how the day will go, and the scene follows the weather.</source>
        <translation>Hasta tres veces al día el relé deduce tu zona a partir de tu dirección de internet y consulta un servicio meteorológico; tu ordenador no envía ninguna ubicación. Tu mascota cuenta cómo irá el día y la escena sigue el tiempo.</translation>
    </message>
    <message>
        <source>Bedtime</source>
        <translation>Hora de dormir</translation>
    </message>
    <message>
        <source>Goes to bed at bedtime</source>
        <translation>Se acuesta a la hora de dormir</translation>
    </message>
    <message>
        <source>In the hours you pick, your pet goes to bed by itself when nothing is happening and sleeps until you wake it. Woken, it grumbles for a moment.</source>
        <translation>En las horas que elijas, tu mascota se acuesta sola cuando no pasa nada y duerme hasta que la despiertes. Al despertarla, refunfuña un momento.</translation>
    </message>
    <message>
        <source>Quiet Hours</source>
        <translation>Horas de silencio</translation>
    </message>
    <message>
        <source>Quiet hours</source>
        <translation>Horas de silencio</translation>
    </message>
    <message>
        <source>In the hours you pick, your pet's sounds play softer.</source>
        <translation>En las horas que elijas, los sonidos de tu mascota suenan más bajo.</translation>
    </message>
    <message>
        <source>Seasons</source>
        <translation>Estaciones</translation>
    </message>
    <message>
        <source>Your pet feels the cold in winter and the heat in summer. By your region, it guesses your half of the world from your system's region setting.</source>
        <translation>Tu mascota nota el frío en invierno y el calor en verano. Según tu región, adivina tu hemisferio a partir del ajuste de región del sistema.</translation>
    </message>
    <message>
        <source>The character you picked is no longer offered, so the fox is back.</source>
        <translation>El personaje que elegiste ya no se ofrece, así que vuelve el zorro.</translation>
    </message>
    <message>
        <source>Character</source>
        <translation>Personaje</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>Etapa</translation>
    </message>
    <message>
        <source>The dragon grows with care: a few days of it make a young dragon, about three weeks more an adult, about a month more an elder on four legs. A stage it has reached can be picked again.</source>
        <translation>El dragón crece con los cuidados: unos días lo convierten en un dragón joven, unas tres semanas más en un adulto y alrededor de un mes más en un anciano a cuatro patas. Una etapa ya alcanzada se puede volver a elegir.</translation>
    </message>
    <message>
        <source>Characters come in packs. A licensed pack is offered until its licence ends.</source>
        <translation>Los personajes vienen en paquetes. Un paquete con licencia se ofrece hasta que termina su licencia.</translation>
    </message>
    <message>
        <source>Wardrobe</source>
        <translation>Armario</translation>
    </message>
    <message>
        <source>Every item fits every character.</source>
        <translation>Cada prenda le queda bien a cada personaje.</translation>
    </message>
    <message>
        <source>You</source>
        <translation>Tú</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>Apodo</translation>
    </message>
    <message>
        <source>Your nickname</source>
        <translation>Tu apodo</translation>
    </message>
    <message>
        <source>When you are paired, your friend sees it, with your pet's name, character and colour, the app's version, and whether your pet is awake. Nothing else about you is sent.</source>
        <translation>Cuando estáis emparejados, tu amigo lo ve, junto con el nombre, el personaje y el color de tu mascota, la versión de la app y si tu mascota está despierta. No se envía nada más sobre ti.</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <source>Signing in comes in a later version.</source>
        <translation>El inicio de sesión llegará en una versión posterior.</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Your data</source>
        <translation>Tus datos</translation>
    </message>
    <message>
        <source>Your profile and settings are kept in the app's own folder on this computer.</source>
        <translation>Tu perfil y tus ajustes se guardan en la carpeta propia de la app en este ordenador.</translation>
    </message>
    <message>
        <source>It also keeps the day your pet moved in, the time you last saw it, and one line for each day: how often you petted it or gave it a treat, which scenes it played when it needed something, whether you woke it at bedtime, and whether the day was celebrated. That is all: dates, that one time and counts. Nothing of what you do on your computer is kept. Your bedtime, quiet hours and choice of seasons are kept with your settings.</source>
        <translation>También guarda el día en que llegó tu mascota, el momento en que la viste por última vez y una línea por cada día: cuántas veces la acariciaste o le diste un premio, qué escenas hizo cuando necesitaba algo, si la despertaste a la hora de dormir y si se celebró el día. Eso es todo: fechas, ese único momento y recuentos. No se guarda nada de lo que haces en tu ordenador. Tu hora de dormir, tus horas de silencio y tu elección de estaciones se guardan con tus ajustes.</translation>
    </message>
    <message>
        <source>Delete Everything…</source>
        <translation>Borrar todo…</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>Juntos</translation>
    </message>
    <message>
        <source>Multiplayer</source>
        <translation>Multijugador</translation>
    </message>
    <message>
        <source>Partner</source>
        <translation>Compañero</translation>
    </message>
    <message>
        <source>Pair…</source>
        <translation>Emparejar…</translation>
    </message>
    <message>
        <source>Unpair</source>
        <translation>Desemparejar</translation>
    </message>
    <message>
        <source>Unpair?</source>
        <translation>¿Desemparejar?</translation>
    </message>
    <message>
        <source>Unpairing works without a connection. Your friend is told as soon as the relay can be reached.</source>
        <translation>Desemparejar funciona sin conexión. Tu amigo se entera en cuanto se pueda llegar al relé.</translation>
    </message>
    <message>
        <source>The pets stop visiting each other. To play together again, pair again.</source>
        <translation>Las mascotas dejan de visitarse. Para volver a jugar juntos, emparejaos de nuevo.</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Controles</translation>
    </message>
    <message>
        <source>Appear away</source>
        <translation>Aparecer ausente</translation>
    </message>
    <message>
        <source>Your friend sees you as offline.</source>
        <translation>Tu amigo te ve desconectado.</translation>
    </message>
    <message>
        <source>Pause visits</source>
        <translation>Pausar visitas</translation>
    </message>
    <message>
        <source>No playing together, no scenes and no touches either way. Whatever is playing ends.</source>
        <translation>Nada de jugar juntos, ni escenas ni toques en ningún sentido. Lo que esté en marcha termina.</translation>
    </message>
    <message>
        <source>Mute your friend's effects</source>
        <translation>Silenciar los efectos de tu amigo</translation>
    </message>
    <message>
        <source>Your friend's touches, emotes and scenes do not play here.</source>
        <translation>Los toques, gestos y escenas de tu amigo no se reproducen aquí.</translation>
    </message>
    <message>
        <source>Play together without asking</source>
        <translation>Jugar juntos sin preguntar</translation>
    </message>
    <message>
        <source>When your friend asks to play together, start at once. Pausing visits still wins.</source>
        <translation>Cuando tu amigo pida jugar juntos, empieza al instante. Pausar las visitas sigue mandando.</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>Personajes</translation>
    </message>
    <message>
        <source>Every character in this build is the app's own.</source>
        <translation>Todos los personajes de esta versión son propios de la app.</translation>
    </message>
    <message>
        <source>Usage reports</source>
        <translation>Informes de uso</translation>
    </message>
    <message>
        <source>Send a daily usage report</source>
        <translation>Enviar un informe de uso diario</translation>
    </message>
    <message>
        <source>Once a day: which settings are on and how often the pet was played with. No name, no address, no time of day.</source>
        <translation>Una vez al día: qué ajustes están activados y cuántas veces se jugó con la mascota. Sin nombre, sin dirección, sin hora del día.</translation>
    </message>
    <message>
        <source>Add a random install number</source>
        <translation>Añadir un número de instalación aleatorio</translation>
    </message>
    <message>
        <source>Lets us see whether the pet is still used after a week. The number is made on this computer, tied to nothing else, and forgotten when you turn this off.</source>
        <translation>Nos permite ver si la mascota se sigue usando al cabo de una semana. El número se crea en este ordenador, no está ligado a nada más y se olvida cuando lo desactivas.</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Actualizaciones</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Buscar actualizaciones automáticamente</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Condiciones de uso</translation>
    </message>
    <message>
        <source>This build carries no release notes.</source>
        <translation>Esta versión no incluye notas de la versión.</translation>
    </message>
    <message>
        <source>Open Wardrobe…</source>
        <translation>Abrir Armario…</translation>
    </message>
    <message>
        <source>The version you have.</source>
        <translation>La versión que tienes.</translation>
    </message>
</context>
<context>
    <name>Feedback</name>
    <message>
        <source>Send Feedback</source>
        <translation>Enviar comentarios</translation>
    </message>
    <message>
        <source>It goes to %1, and a person reads every one.</source>
        <translation>Llega a %1 y una persona lee cada mensaje.</translation>
    </message>
    <message>
        <source>What is it about?</source>
        <translation>¿De qué se trata?</translation>
    </message>
    <message>
        <source>Your note</source>
        <translation>Tu nota</translation>
    </message>
    <message>
        <source>Write from the email address you bought with, so the purchase can be found.</source>
        <translation>Escribe desde la dirección de correo con la que compraste, para que se pueda encontrar la compra.</translation>
    </message>
    <message>
        <source>Add the app's details</source>
        <translation>Añadir los datos de la app</translation>
    </message>
    <message>
        <source>Never your name, your key or your email address.</source>
        <translation>Nunca tu nombre, tu clave ni tu dirección de correo.</translation>
    </message>
    <message>
        <source>No email app opened. Write to %1 from any email address, or copy the text.</source>
        <translation>No se abrió ninguna app de correo. Escribe a %1 desde cualquier dirección o copia el texto.</translation>
    </message>
    <message>
        <source>No email app opened. Copy the text and send it from any email address.</source>
        <translation>No se abrió ninguna app de correo. Copia el texto y envíalo desde cualquier dirección.</translation>
    </message>
    <message>
        <source>Your email app opens with this filled in. Nothing is sent until you send it there.</source>
        <translation>Tu app de correo se abre con esto ya escrito. No se envía nada hasta que lo envíes desde allí.</translation>
    </message>
    <message>
        <source>Pick what it is about.</source>
        <translation>Elige de qué se trata.</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>This build has no feedback address, so no email is written here. Copy the text and send it to whoever gave you Pelorix.</source>
        <translation>Esta versión no tiene dirección para comentarios, así que aquí no se escribe ningún correo. Copia el texto y envíaselo a quien te dio Pelorix.</translation>
    </message>
    <message>
        <source>Copy the Text</source>
        <translation>Copiar el texto</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Write the Email</source>
        <translation>Escribir el correo</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>Personajes</translation>
    </message>
    <message>
        <source>Wardrobe</source>
        <translation>Armario</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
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
        <translation>Rápida</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nada</translation>
    </message>
    <message>
        <source>Included</source>
        <translation>Incluidos</translation>
    </message>
    <message>
        <source>All day.</source>
        <translation>Todo el día.</translation>
    </message>
    <message>
        <source>No hours picked.</source>
        <translation>No hay horas elegidas.</translation>
    </message>
    <message>
        <source>Off: the hours you picked are kept for when you turn it on.</source>
        <translation>Desactivado: las horas elegidas se guardan para cuando lo actives.</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>Version %1 (%2)</source>
        <translation>Versión %1 (%2)</translation>
    </message>
    <message>
        <source>Update to %1…</source>
        <translation>Actualizar a %1…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>At most once a day the app asks %1 whether a newer version is out, and fetches a new version's notes from it. The request carries the app's version, your system's languages and the address your connection comes from; no identifier. Every update is signed and checked before it is installed.</source>
        <translation>Como mucho una vez al día la app pregunta a %1 si hay una versión nueva y descarga de allí sus notas. La petición lleva la versión de la app, los idiomas de tu sistema y la dirección desde la que te conectas; ningún identificador. Cada actualización está firmada y se comprueba antes de instalarla.</translation>
    </message>
    <message>
        <source>A character I'd like</source>
        <translation>Un personaje que me gustaría</translation>
    </message>
    <message>
        <source>A feature I'd like</source>
        <translation>Una función que me gustaría</translation>
    </message>
    <message>
        <source>A problem with a payment</source>
        <translation>Un problema con un pago</translation>
    </message>
    <message>
        <source>Something doesn't work</source>
        <translation>Algo no funciona</translation>
    </message>
    <message>
        <source>Something else</source>
        <translation>Otra cosa</translation>
    </message>
    <message>
        <source>Which animal or character would you like?</source>
        <translation>¿Qué animal o personaje te gustaría?</translation>
    </message>
    <message>
        <source>What would you like it to do?</source>
        <translation>¿Qué te gustaría que hiciera?</translation>
    </message>
    <message>
        <source>What happened with the payment?</source>
        <translation>¿Qué pasó con el pago?</translation>
    </message>
    <message>
        <source>What happened, and what did you expect?</source>
        <translation>¿Qué pasó y qué esperabas?</translation>
    </message>
    <message>
        <source>What would you like to tell us?</source>
        <translation>¿Qué nos quieres contar?</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Together</source>
        <translation>Juntos</translation>
    </message>
    <message>
        <source>Not available yet</source>
        <translation>Aún no disponible</translation>
    </message>
    <message>
        <source>Multiplayer is off</source>
        <translation>El multijugador está desactivado</translation>
    </message>
    <message>
        <source>Not paired</source>
        <translation>Sin emparejar</translation>
    </message>
    <message>
        <source>You appear away</source>
        <translation>Apareces ausente</translation>
    </message>
    <message>
        <source>Update the app to connect</source>
        <translation>Actualiza la app para conectarte</translation>
    </message>
    <message>
        <source>Your friend is here</source>
        <translation>Tu amigo está aquí</translation>
    </message>
    <message>
        <source>Your friend's pet is asleep</source>
        <translation>La mascota de tu amigo duerme</translation>
    </message>
    <message>
        <source>Your friend is offline</source>
        <translation>Tu amigo está desconectado</translation>
    </message>
    <message>
        <source>Cannot reach your friend</source>
        <translation>No se puede llegar a tu amigo</translation>
    </message>
    <message>
        <source>Connecting…</source>
        <translation>Conectando…</translation>
    </message>
    <message>
        <source>When it is on and you are paired, your friend sees whether you are here, asleep or offline.</source>
        <translation>Si está activado y estáis emparejados, tu amigo ve si estás aquí, dormido o desconectado.</translation>
    </message>
    <message>
        <source>Multiplayer is not available yet: the relay is not running, so nothing leaves this computer.</source>
        <translation>El multijugador aún no está disponible: el relé no está en marcha, así que nada sale de este ordenador.</translation>
    </message>
    <message>
        <source>This computer could not sign the notice that you unpaired, so your friend will not be told.</source>
        <translation>Este ordenador no pudo firmar el aviso de que os desemparejasteis, así que tu amigo no se enterará.</translation>
    </message>
    <message>
        <source>A notice that you unpaired is waiting to reach the relay.</source>
        <translation>Un aviso de que os desemparejasteis espera a llegar al relé.</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Carta</translation>
    </message>
    <message>
        <source>Yarn</source>
        <translation>Ovillo</translation>
    </message>
    <message>
        <source>Rose</source>
        <comment>A gift: a single rose, the flower</comment>
        <translation>Rosa</translation>
    </message>
    <message>
        <source>A wrapped gift</source>
        <translation>Un regalo envuelto</translation>
    </message>
    <message>
        <source>Sent: your friend gets it when they are next here.</source>
        <translation>Enviado: tu amigo lo recibe la próxima vez que esté.</translation>
    </message>
    <message>
        <source>Sent: the relay hands it to your friend now.</source>
        <translation>Enviado: el relé se lo entrega a tu amigo ahora.</translation>
    </message>
    <message>
        <source>Waiting on this computer: the relay is busy, so it is tried again at %1.</source>
        <translation>Esperando en este ordenador: el relé está ocupado, así que se vuelve a intentar a las %1.</translation>
    </message>
    <message>
        <source>Waiting on this computer: it leaves with the next connection.</source>
        <translation>Esperando en este ordenador: sale con la próxima conexión.</translation>
    </message>
    <message>
        <source>Not sent: your friend has too many waiting.</source>
        <translation>No enviado: tu amigo tiene demasiados esperando.</translation>
    </message>
    <message>
        <source>Not sent now. Check that Multiplayer is on.</source>
        <translation>No se envió ahora. Comprueba que el multijugador esté activado.</translation>
    </message>
    <message>
        <source>Pair with a friend to send gifts and letters.</source>
        <translation>Emparéjate con un amigo para enviar regalos y cartas.</translation>
    </message>
    <message>
        <source>To send one, turn on Multiplayer and wait until the server can be reached.</source>
        <translation>Para enviar uno, activa el multijugador y espera a que se pueda llegar al servidor.</translation>
    </message>
    <message>
        <source>%1 waiting to leave this computer</source>
        <translation>%1 esperando a salir de este ordenador</translation>
    </message>
    <message>
        <source>Nothing yet. What your friend sends is kept here, on this computer.</source>
        <translation>Nada todavía. Lo que envíe tu amigo se guarda aquí, en este ordenador.</translation>
    </message>
    <message>
        <source>Your pet holds one for you: click it to open.</source>
        <translation>Tu mascota guarda uno para ti: haz clic en ella para abrirlo.</translation>
    </message>
    <message>
        <source>It can be sent once the server can be reached again.</source>
        <translation>Se podrá enviar cuando se pueda volver a llegar al servidor.</translation>
    </message>
    <message>
        <source>No relay address is set, so nothing leaves this computer. Set one in PELORIX_RELAY_BASE, or as relay/base in ~/.config/pelorix/pelorix.conf, and start the app again.</source>
        <translation>No hay ninguna dirección de relé, así que nada sale de este ordenador. Indica una en PELORIX_RELAY_BASE, o como relay/base en ~/.config/pelorix/pelorix.conf, y vuelve a iniciar la app.</translation>
    </message>
    <message>
        <source>This computer has no audio output: nothing can be heard.</source>
        <translation>Este ordenador no tiene salida de audio: no se oye nada.</translation>
    </message>
    <message>
        <source>Open Collection…</source>
        <translation>Abrir Colección…</translation>
    </message>
    <message>
        <source>The dragon is free after 24 hours with the fox.</source>
        <translation>El dragón es gratis tras 24 horas con el zorro.</translation>
    </message>
    <message>
        <source>The dragon is free now: take it in the Collection.</source>
        <translation>El dragón ya es gratis: tómalo en la Colección.</translation>
    </message>
</context>
<context>
    <name>GiftsGroup</name>
    <message>
        <source>Gifts and letters</source>
        <translation>Regalos y cartas</translation>
    </message>
    <message>
        <source>What to send</source>
        <translation>Qué enviar</translation>
    </message>
    <message>
        <source>A note (optional)</source>
        <translation>Una nota (opcional)</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Sending gifts and letters is not available yet: the relay is not running.</source>
        <translation>Aún no se pueden enviar regalos ni cartas: el relé no está en marcha.</translation>
    </message>
    <message>
        <source>It waits for your friend and reaches them when they are next here. A note is plain text: a link in it never opens.</source>
        <translation>Espera a tu amigo y le llega la próxima vez que esté. Una nota es texto sin formato: un enlace en ella nunca se abre.</translation>
    </message>
    <message>
        <source>Sending gifts and letters needs a relay address, and none is set.</source>
        <translation>Para enviar regalos y cartas hace falta una dirección de relé, y no hay ninguna.</translation>
    </message>
    <message>
        <source>From your friend</source>
        <translation>De tu amigo</translation>
    </message>
    <message>
        <source>Mute notes</source>
        <translation>Silenciar notas</translation>
    </message>
    <message>
        <source>Gifts still come, without their words. Notes already kept are forgotten.</source>
        <translation>Los regalos siguen llegando, sin sus palabras. Las notas ya guardadas se olvidan.</translation>
    </message>
</context>
<context>
    <name>KeepsakeLine</name>
    <message>
        <source>Not opened yet</source>
        <translation>Aún sin abrir</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
</context>
<context>
    <name>AskFirst</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
