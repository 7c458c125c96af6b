#!/usr/bin/env python3
# The app's texts in German, Spanish, Japanese and Turkish (all but the Settings and Feedback
# windows', which app/settings/i18n holds); writes pelorix_<lang>.ts beside this file: the texts the
# C++ view logic hands over under the context "Menu", and the views' own qsTr() texts under each
# view's name. The English text is the source. Run it after changing a text; the translations'
# check (test_app_i18n) names every marked text that has no translation yet.
import os
import re
from xml.sax.saxutils import escape

E = "\u2026"
# Where one English word names two things, the second has a disambiguation (a message's
# <comment>, the lookup's third argument): the flower sent as a gift is not the accent colour.
ROSE, GIFT = "Rose", "A gift: a single rose, the flower"
T = {
 "Fox": ("Fuchs", "Zorro", "キツネ", "Tilki"),
 "Dragon": ("Drache", "Dragón", "ドラゴン", "Ejderha"),
 "Dragon hatchling": ("Drachenküken", "Cría de dragón", "ドラゴンのひな", "Yavru ejderha"),
 "Young dragon": ("Junger Drache", "Dragón joven", "若いドラゴン", "Genç ejderha"),
 "Adult dragon": ("Erwachsener Drache", "Dragón adulto", "おとなのドラゴン", "Yetişkin ejderha"),
 "Elder dragon": ("Alter Drache", "Dragón anciano", "長老ドラゴン", "Yaşlı ejderha"),
 "The Fat Cat": ("Der dicke Kater", "El Gato Gordo", "ふとっちょネコ", "Şişko Kedi"),
 "Trash CEO": ("Müll-Boss", "Jefe de la Basura", "ゴミ社長", "Çöp Patronu"),
 "Chaotic Goose": ("Chaos-Gans", "Ganso Caótico", "カオスなガチョウ", "Kaotik Kaz"),
 "Crown": ("Krone", "Corona", "王冠", "Taç"),
 "Bow": ("Schleife", "Lazo", "リボン", "Fiyonk"),
 "Glasses": ("Brille", "Gafas", "メガネ", "Gözlük"),
 "Bell collar": ("Glöckchen\u00adhalsband", "Collar con cascabel", "鈴つき首輪", "Çıngıraklı tasma"),
 "Santa hat": ("Weihnachts\u00admütze", "Gorro de Papá Noel", "サンタ帽", "Noel Baba şapkası"),
 "Reindeer antlers": ("Rentiergeweih", "Cuernos de reno", "トナカイの角", "Ren geyiği boynuzları"),
 "Red nose": ("Rote Nase", "Nariz roja", "赤い鼻", "Kırmızı burun"),
 "Knit scarf": ("Strickschal", "Bufanda de punto", "ニットのマフラー", "Örgü atkı"),
 "Holly wreath": ("Stechpalmen\u00adkranz", "Corona de acebo", "ヒイラギのリース", "Çoban püskülü çelengi"),
 "Santa belt": ("Weihnachts\u00admann-Gürtel", "Cinturón de Papá Noel", "サンタのベルト", "Noel Baba kemeri"),
 "Gift sack": ("Geschenkesack", "Saco de regalos", "プレゼント袋", "Hediye çuvalı"),
 "Head": ("Kopf", "Cabeza", "頭", "Baş"),
 "Top": ("Oberteil", "Parte de arriba", "トップス", "Üst"),
 "Bottom": ("Unterteil", "Parte de abajo", "ボトムス", "Alt"),
 "Feet": ("Füße", "Pies", "足", "Ayaklar"),
 "Accessory": ("Accessoire", "Accesorio", "アクセサリー", "Aksesuar"),
 "Amber": ("Bernstein", "Ámbar", "アンバー", "Kehribar"),
 "Coral": ("Koralle", "Coral", "コーラル", "Mercan"),
 "Rose": ("Rosa", "Rosa", "ローズ", "Gül"),
 "Violet": ("Violett", "Violeta", "バイオレット", "Menekşe"),
 "Ocean": ("Ozean", "Océano", "オーシャン", "Okyanus"),
 "Mint": ("Minze", "Menta", "ミント", "Nane"),
 "Slate": ("Schiefer", "Pizarra", "スレート", "Arduvaz"),
 "By my region": ("Nach meiner Region", "Según mi región", "地域に合わせる", "Bölgeme göre"),
 "Northern Hemisphere": ("Nordhalbkugel", "Hemisferio norte", "北半球", "Kuzey Yarımküre"),
 "Southern Hemisphere": ("Südhalbkugel", "Hemisferio sur", "南半球", "Güney Yarımküre"),
 "No seasons": ("Keine Jahreszeiten", "Sin estaciones", "季節なし", "Mevsim yok"),
 "Tray": ("Infobereich", "Bandeja", "トレイ", "Tepsi"),
 "Task Bar": ("Taskleiste", "Barra de tareas", "タスクバー", "Görev Çubuğu"),
 "Both": ("Beides", "Ambos", "両方", "İkisi de"),
 "Small": ("Klein", "Pequeño", "小", "Küçük"),
 "Normal": ("Normal", "Normal", "中", "Normal"),
 "Large": ("Groß", "Grande", "大", "Büyük"),
 "Size": ("Größe", "Tamaño", "サイズ", "Boyut"),
 "Bedtime %1 · Quiet %2": ("Schlafenszeit %1 · Ruhezeiten %2", "Hora de dormir %1 · Silencio %2", "就寝 %1 · 静かな時間 %2", "Uyku saati %1 · Sessiz %2"),
 "Bedtime %1 · Quiet hours off": ("Schlafenszeit %1 · Ruhezeiten aus", "Hora de dormir %1 · Horas de silencio desactivadas", "就寝 %1 · 静かな時間はオフ", "Uyku saati %1 · Sessiz saatler kapalı"),
 "Bedtime off · Quiet %1": ("Schlafenszeit aus · Ruhezeiten %1", "Hora de dormir desactivada · Silencio %1", "就寝はオフ · 静かな時間 %1", "Uyku saati kapalı · Sessiz %1"),
 "Bedtime and quiet hours are off": ("Schlafenszeit und Ruhezeiten sind aus", "La hora de dormir y las horas de silencio están desactivadas", "就寝と静かな時間はオフです", "Uyku saati ve sessiz saatler kapalı"),
 "Starting" + E: ("Startet" + E, "Iniciando" + E, "起動中" + E, "Başlıyor" + E),
 "Asleep": ("Schläft", "Dormido", "おやすみ中", "Uyuyor"),
 "Awake": ("Wach", "Despierta", "起きている", "Uyanık"),
 "Paused": ("Angehalten", "En pausa", "一時停止中", "Duraklatıldı"),
 "Hidden": ("Versteckt", "Oculto", "非表示", "Gizli"),
 "Out of sight": ("Außer Sicht", "Fuera de la vista", "見えない所にいます", "Görünmüyor"),
 "Paused: the last two launches did not finish": ("Angehalten: Die letzten zwei Starts wurden nicht beendet", "En pausa: los dos últimos inicios no terminaron", "一時停止中: 直近2回の起動が完了しませんでした", "Duraklatıldı: son iki açılış tamamlanmadı"),
 "Paused: the scene stopped three times in a minute": ("Angehalten: Die Szene ist dreimal in einer Minute stehen geblieben", "En pausa: la escena se detuvo tres veces en un minuto", "一時停止中: 1分間にシーンが3回止まりました", "Duraklatıldı: sahne bir dakikada üç kez durdu"),
 "The scene could not start": ("Die Szene konnte nicht starten", "No se pudo iniciar la escena", "シーンを開始できませんでした", "Sahne başlatılamadı"),
 "HP": ("KP", "PS", "HP", "CP"),
 "EXP": ("EP", "EXP", "EXP", "TP"),
 "Max": ("Max", "Máx.", "MAX", "Maks."),
 "Lv %1": ("St. %1", "Nv. %1", "Lv %1", "Sv. %1"),
 "Today": ("Heute", "Hoy", "今日", "Bugün"),
 "Petting %1/%2": ("Streicheln %1/%2", "Mimos %1/%2", "なでなで %1/%2", "Sevme %1/%2"),
 "Games %1/%2": ("Spiele %1/%2", "Juegos %1/%2", "ゲーム %1/%2", "Oyunlar %1/%2"),
 "Needs %1/%2": ("Bedürfnisse %1/%2", "Necesidades %1/%2", "お世話 %1/%2", "İhtiyaçlar %1/%2"),
 "First times %1/%2": ("Erste Male %1/%2", "Primeras veces %1/%2", "はじめて %1/%2", "İlkler %1/%2"),
 "With a friend %1/%2": ("Mit Freund %1/%2", "Con un amigo %1/%2", "友だちと %1/%2", "Arkadaşla %1/%2"),
 "Food": ("Essen", "Comida", "ごはん", "Yemek"),
 "Sleep": ("Schlaf", "Sueño", "睡眠", "Uyku"),
 "Toilet": ("Toilette", "Aseo", "トイレ", "Tuvalet"),
 "Bath": ("Bad", "Baño", "お風呂", "Banyo"),
 "Fun": ("Spaß", "Diversión", "あそび", "Eğlence"),
 "Rest": ("Erholung", "Descanso", "休けい", "Dinlenme"),
 "Send it there now": ("Jetzt hinschicken", "Enviarlo allí ahora", "今すぐ行かせる", "Şimdi oraya gönder"),
 "Fetch": ("Apportieren", "Buscar la pelota", "ボール取り", "Getir"),
 "Copycat": ("Nachmachen", "Imitar", "まねっこ", "Taklitçi"),
 "Hide and Seek": ("Versteck\u00adspiel", "Escondite", "かくれんぼ", "Saklambaç"),
 "Fly Chase": ("Fliegenjagd", "Caza de moscas", "ハエ追い", "Sinek Kovalamaca"),
 "Pick up the ball and throw it": ("Heb den Ball auf und wirf ihn", "Recoge la pelota y lánzala", "ボールを拾って投げよう", "Topu al ve fırlat"),
 "Do its touches back, in order": ("Mach seine Berührungen der Reihe nach nach", "Repite sus toques, en orden", "タッチを順番にまねしよう", "Dokunuşlarını sırayla tekrarla"),
 "It hides; click it to find it": ("Es versteckt sich; klick es an, um es zu finden", "Se esconde; haz clic para encontrarla", "隠れます。クリックして見つけよう", "Saklanır; bulmak için tıkla"),
 "It chases a fly in the air; will it catch it?": ("Es jagt eine Fliege in der Luft – fängt es sie?", "Persigue una mosca en el aire; ¿la atrapará?", "空中のハエを追いかけます。つかまえられるかな?", "Havada bir sinek kovalar; yakalayabilecek mi?"),
 "Weather": ("Wetter", "Tiempo", "天気", "Hava"),
 "Pet": ("Haustier", "Mascota", "ペット", "Evcil hayvan"),
 "Time": ("Zeit", "Hora", "時間", "Zaman"),
 "Together": ("Zusammen", "Juntos", "いっしょに", "Birlikte"),
 "Needs": ("Bedürfnisse", "Necesidades", "お世話", "İhtiyaçlar"),
 "Games": ("Spiele", "Juegos", "ゲーム", "Oyunlar"),
 "Grow": ("Wachsen", "Crecer", "成長", "Büyüme"),
 "Hide": ("Verstecken", "Ocultar", "隠す", "Gizle"),
 "Show": ("Zeigen", "Mostrar", "表示", "Göster"),
 "Pause": ("Anhalten", "Pausar", "一時停止", "Duraklat"),
 "Resume": ("Fortsetzen", "Reanudar", "再開", "Sürdür"),
 "The scene is off until you start it.": ("Die Szene ist aus, bis du sie startest.", "La escena está detenida hasta que la inicies.", "開始するまでシーンは止まっています。", "Sen başlatana kadar sahne kapalı."),
 "Start the Scene": ("Szene starten", "Iniciar la escena", "シーンを開始", "Sahneyi Başlat"),
 "The character you picked is no longer offered, so the fox is back.": ("Die gewählte Figur wird nicht mehr angeboten, darum ist der Fuchs zurück.", "El personaje que elegiste ya no se ofrece, así que vuelve el zorro.", "選んだキャラクターは提供が終わったので、キツネに戻りました。", "Seçtiğin karakter artık sunulmuyor, bu yüzden tilki geri döndü."),
 "Version %1 is ready.": ("Version %1 ist bereit.", "La versión %1 está lista.", "バージョン %1 の準備ができました。", "%1 sürümü hazır."),
 "Move the app to your Applications folder to get updates.": ("Verschiebe die App in deinen Programme-Ordner, um Updates zu erhalten.", "Mueve la app a tu carpeta de aplicaciones para recibir actualizaciones.", "アップデートを受け取るには、アプリをアプリケーションフォルダに移動してください。", "Güncellemeleri almak için uygulamayı Uygulamalar klasörüne taşı."),
 "Update" + E: ("Aktualisieren" + E, "Actualizar" + E, "アップデート" + E, "Güncelle" + E),
 "Mute Sounds": ("Töne stumm schalten", "Silenciar sonidos", "サウンドを消す", "Sesleri Kapat"),
 "Turn Sounds On": ("Töne einschalten", "Activar sonidos", "サウンドをオン", "Sesleri Aç"),
 "Volume": ("Lautstärke", "Volumen", "音量", "Ses düzeyi"),
 "Your pet's day": ("Der Tag deines Haustiers", "El día de tu mascota", "ペットの一日", "Evcil hayvanının günü"),
 "Day %1 with you": ("Tag %1 bei dir", "Día %1 contigo", "いっしょに%1日目", "Seninle %1. gün"),
 "Set Hours" + E: ("Zeiten festlegen" + E, "Ajustar horas" + E, "時間を設定" + E, "Saatleri Ayarla" + E),
 "Feels like %1": ("Gefühlt %1", "Sensación de %1", "体感 %1", "Hissedilen %1"),
 "High %1, low %2": ("Höchstwert %1, Tiefstwert %2", "Máxima %1, mínima %2", "最高 %1、最低 %2", "En yüksek %1, en düşük %2"),
 "Up to three times a day": ("Bis zu dreimal am Tag", "Hasta tres veces al día", "1日に最大3回", "Günde en fazla üç kez"),
 "Turn Effect Off": ("Effekt ausschalten", "Desactivar efecto", "エフェクトをオフ", "Efekti Kapat"),
 "Turn Effect On": ("Effekt einschalten", "Activar efecto", "エフェクトをオン", "Efekti Aç"),
 "Settings" + E: ("Einstellungen" + E, "Ajustes" + E, "設定" + E, "Ayarlar" + E),
 "Help": ("Hilfe", "Ayuda", "ヘルプ", "Yardım"),
 "Feedback": ("Feedback", "Comentarios", "フィードバック", "Geri Bildirim"),
 "Quit": ("Beenden", "Salir", "終了", "Çık"),
 "Version %1 (%2)": ("Version %1 (%2)", "Versión %1 (%2)", "バージョン %1（%2）", "Sürüm %1 (%2)"),
 "On your desktop": ("Auf deinem Desktop", "En tu escritorio", "デスクトップにいます", "Masaüstünde"),
 "Click a card to send": ("Klicke auf eine Karte, um es dorthin zu schicken", "Haz clic en una tarjeta para enviarla", "カードをクリックして向かわせる", "Göndermek için bir karta tıkla"),
 "Wake to play": ("Zum Spielen wecken", "Despiértala para jugar", "起こすと遊べます", "Oynamak için uyandır"),
 "Behaviour & Schedule": ("Verhalten & Zeitplan", "Comportamiento y horario", "ふるまいとスケジュール", "Davranış ve Program"),
 "All Settings" + E: ("Alle Einstellungen" + E, "Todos los ajustes" + E, "すべての設定" + E, "Tüm Ayarlar" + E),
 "Goes to bed at bedtime": ("Geht zur Schlafenszeit ins Bett", "Se acuesta a la hora de dormir", "就寝時間になったら寝る", "Uyku saatinde yatar"),
 "Quiet hours": ("Ruhezeiten", "Horas de silencio", "静かな時間", "Sessiz saatler"),
 "Seasons": ("Jahreszeiten", "Estaciones", "季節", "Mevsimler"),
 "Walks about by itself": ("Läuft von selbst umher", "Pasea por su cuenta", "ひとりで歩きまわる", "Kendi kendine dolaşır"),
 "Sleeps when the computer is idle": ("Schläft, wenn der Computer ruht", "Duerme cuando el ordenador está inactivo", "コンピュータが使われていないと眠る", "Bilgisayar boştayken uyur"),
 "Shows over full-screen apps": ("Zeigt sich über Vollbild-Apps", "Se muestra sobre apps a pantalla completa", "フルスクリーンのアプリの上に表示", "Tam ekran uygulamaların üstünde görünür"),
 "Tell me when a need is low": ("Sag mir, wenn ein Bedürfnis niedrig ist", "Avísame cuando una necesidad esté baja", "欲求が低くなったら知らせる", "Bir ihtiyaç azalınca haber ver"),
 "Shows in": ("Erscheint in", "Se muestra en", "表示場所", "Görüneceği yer"),
 "Name": ("Name", "Nombre", "名前", "Ad"),
 "Your pet's name": ("Name deines Haustiers", "Nombre de tu mascota", "ペットの名前", "Evcil hayvanının adı"),
 "Colour": ("Farbe", "Color", "色", "Renk"),
 "Stage": ("Stufe", "Etapa", "段階", "Evre"),
 "Walking Speed": ("Lauftempo", "Velocidad al andar", "歩く速さ", "Yürüme hızı"),
 ("Normal", "The walking speed: the usual pace"): ("Normal", "Normal", "ふつう", "Normal"),
 "Fast": ("Schnell", "Rápida", "速い", "Hızlı"),
 "Check for Updates" + E: ("Nach Updates suchen" + E, "Buscar actualizaciones" + E, "アップデートを確認" + E, "Güncellemeleri denetle" + E),
 "Update to %1" + E: ("Auf %1 aktualisieren" + E, "Actualizar a %1" + E, "%1 にアップデート" + E, "%1 sürümüne güncelle" + E),
 "%1%": ("%1\u00A0%", "%1\u00A0%", "%1%", "%%1"),
}
# The texts of the Collection, Wardrobe, pairing, Together, tray and notices.
MORE = {
 # notifications and the tray item
 "%1 is hungry.": ("%1 hat Hunger.", "%1 tiene hambre.", "%1はおなかがすいています。", "%1 acıktı."),
 "%1 is sleepy.": ("%1 ist müde.", "%1 tiene sueño.", "%1は眠そうです。", "%1 uykulu."),
 "%1 needs the toilet.": ("%1 muss aufs Klo.", "%1 necesita ir al aseo.", "%1はトイレに行きたがっています。", "%1 tuvalete gitmeli."),
 "%1 needs a bath.": ("%1 braucht ein Bad.", "%1 necesita un baño.", "%1はお風呂に入りたがっています。", "%1 banyo yapmalı."),
 "%1 is bored.": ("%1 langweilt sich.", "%1 se aburre.", "%1は退屈しています。", "%1 sıkıldı."),
 "%1 is tired.": ("%1 ist erschöpft.", "%1 está cansado.", "%1は疲れています。", "%1 yoruldu."),
 "It will go by itself soon, or click its bar in the menu to send it now.":
  ("Es macht sich bald von selbst auf den Weg. Klicke im Menü auf seinen Balken, dann geht es sofort.",
   "Pronto irá por su cuenta, o haz clic en su barra del menú para que vaya ya.",
   "もうすぐ自分で行きます。今すぐ行かせるには、メニューのバーをクリックしてください。",
   "Birazdan kendisi gider; hemen göndermek için menüdeki çubuğuna tıkla."),
 "Open Pelorix": ("Pelorix öffnen", "Abrir Pelorix", "Pelorixを開く", "Pelorix'i aç"),
 "Send Feedback" + E: ("Feedback senden" + E, "Enviar comentarios" + E, "フィードバックを送る" + E, "Geri bildirim gönder" + E),
 "Quit": ("Beenden", "Salir", "終了", "Çık"),
 "Pelorix needs something": ("Pelorix braucht etwas", "Pelorix necesita algo", "Pelorixが何かをほしがっています", "Pelorix'in bir ihtiyacı var"),
 "Waking up" + E: ("Wacht auf" + E, "Despertando" + E, "起きています" + E, "Uyanıyor" + E),
 # paused and delete windows
 "Your pet was not started, in case it was what stopped them. This desktop shows no tray item, so you can start it here.":
  ("Dein Haustier wurde nicht gestartet, falls es sie gestoppt hat. Dieser Desktop zeigt kein Symbol im Infobereich, darum kannst du es hier starten.",
   "Tu mascota no se inició, por si era ella la que los detenía. Este escritorio no muestra el icono en la bandeja, así que puedes iniciarla aquí.",
   "止まった原因かもしれないので、ペットは起動していません。このデスクトップにはトレイのアイコンがないので、ここから起動できます。",
   "Durmalarının nedeni o olabilir diye evcil hayvanın başlatılmadı. Bu masaüstünde tepsi simgesi yok, bu yüzden onu buradan başlatabilirsin."),
 "Not Now": ("Nicht jetzt", "Ahora no", "あとで", "Şimdi değil"),
 "Start the Pet": ("Haustier starten", "Iniciar la mascota", "ペットを起動", "Evcil hayvanı başlat"),
 "Delete everything?": ("Alles löschen?", "¿Borrar todo?", "すべて削除しますか？", "Her şey silinsin mi?"),
 "This deletes your profile, your pet's name, mood, needs, growth, the days it remembers, the saved weather, the usage counts not sent yet, the gifts and letters from your friend, its keys and its pairings from this computer. A paired friend is told once this computer reaches the server, and the server forgets the install number if one was on. It cannot be undone.":
  ("Das löscht von diesem Computer dein Profil, Namen, Laune, Bedürfnisse und Wachstum deines Haustiers, die Tage, an die es sich erinnert, das gespeicherte Wetter, noch nicht gesendete Nutzungszählungen, die Geschenke und Briefe deines Freundes, die Schlüssel und die Kopplungen. Ein gekoppelter Freund erfährt es, sobald dieser Computer den Server erreicht, und der Server vergisst die Installationsnummer, falls sie eingeschaltet war. Das lässt sich nicht rückgängig machen.",
   "Esto borra de este ordenador tu perfil, el nombre, el ánimo, las necesidades y el crecimiento de tu mascota, los días que recuerda, el tiempo guardado, los recuentos de uso aún no enviados, los regalos y cartas de tu amigo, sus claves y sus emparejamientos. Un amigo emparejado se entera en cuanto este ordenador llegue al servidor, y el servidor olvida el número de instalación si estaba activado. No se puede deshacer.",
   "このコンピュータから、プロフィール、ペットの名前・きげん・お世話・成長、覚えている日々、保存した天気、まだ送っていない利用回数、友だちからのプレゼントと手紙、鍵とペアリングを削除します。ペアリング中の友だちには、このコンピュータがサーバーにつながったときに伝わり、インストール番号がオンならサーバーはそれを破棄します。元に戻すことはできません。",
   "Bu, bu bilgisayardan profilini, evcil hayvanının adını, ruh hâlini, ihtiyaçlarını, büyümesini, hatırladığı günleri, kayıtlı hava durumunu, henüz gönderilmemiş kullanım sayılarını, arkadaşından gelen hediye ve mektupları, anahtarlarını ve eşleşmelerini siler. Eşleştiğin arkadaşına, bu bilgisayar sunucuya ulaşınca haber verilir; kurulum numarası açıksa sunucu onu unutur. Geri alınamaz."),
 "Cancel": ("Abbrechen", "Cancelar", "キャンセル", "Vazgeç"),
 "Delete Everything": ("Alles löschen", "Borrar todo", "すべて削除", "Her Şeyi Sil"),
 "Close": ("Schließen", "Cerrar", "閉じる", "Kapat"),
 "Everything was deleted.": ("Alles wurde gelöscht.", "Se borró todo.", "すべて削除しました。", "Her şey silindi."),
 "Some of it could not be deleted.": ("Einiges ließ sich nicht löschen.", "Una parte no se pudo borrar.", "一部を削除できませんでした。", "Bazıları silinemedi."),
 # menu panel links and help
 "Wardrobe" + E: ("Garderobe" + E, "Armario" + E, "ワードローブ" + E, "Gardırop" + E),
 "Collection" + E: ("Sammlung" + E, "Colección" + E, "コレクション" + E, "Koleksiyon" + E),
 "Pair" + E: ("Koppeln" + E, "Emparejar" + E, "ペアリング" + E, "Eşleş" + E),
 "Appear away": ("Abwesend erscheinen", "Aparecer ausente", "不在に見せる", "Uzakta görün"),
 "Multiplayer": ("Mehrspieler", "Multijugador", "マルチプレイ", "Çok oyunculu"),
 "How it works": ("So funktioniert's", "Cómo funciona", "しくみ", "Nasıl çalışır"),
 "Touch": ("Berühren", "Tocar", "さわる", "Dokun"),
 "Carry": ("Tragen", "Llevar", "運ぶ", "Taşı"),
 "Growing Up": ("Großwerden", "Crecer", "成長", "Büyüme"),
 "Pet it: move the cursor gently over its head. No click.": ("Streicheln: Fahr mit dem Zeiger sanft über seinen Kopf. Ohne Klick.", "Acaríciala: pasa el cursor con suavidad por su cabeza. Sin hacer clic.", "なでる：ポインターを頭の上でやさしく動かします。クリックはいりません。", "Sev: imleci başının üzerinde yavaşça gezdir. Tıklama yok."),
 "Wiggle on its neck to scratch, rub its belly to tickle.": ("Wackle am Hals zum Kraulen, reib den Bauch zum Kitzeln.", "Menea el cursor en su cuello para rascarla y frota su barriga para hacerle cosquillas.", "首もとで小刻みに動かすとかきかき、おなかをこするとくすぐりです。", "Kaşımak için boynunda salla, gıdıklamak için karnını ov."),
 "Treat: hold the cursor still at its mouth.": ("Leckerli: Halte den Zeiger still an sein Maul.", "Premio: deja el cursor quieto junto a su boca.", "おやつ：ポインターを口もとで止めます。", "Ödül: imleci ağzının yanında sabit tut."),
 "Poke: click it once.": ("Anstupsen: Klicke einmal darauf.", "Toque: haz clic una vez.", "つつく：1回クリックします。", "Dürt: bir kez tıkla."),
 "Press and drag to pick it up. Let go to put it down.": ("Drücken und ziehen hebt es hoch. Loslassen setzt es ab.", "Pulsa y arrastra para cogerla. Suelta para dejarla.", "押したままドラッグで持ち上げ、離すと下ろします。", "Kaldırmak için basılı tutup sürükle. Bırakınca yere koyarsın."),
 "Let go while moving to throw it.": ("Lass in der Bewegung los, um es zu werfen.", "Suelta mientras mueves para lanzarla.", "動かしながら離すと投げます。", "Fırlatmak için hareket ederken bırak."),
 "A fast swipe into it is a kick or a slap. It hurts, and it sulks. Petting makes up.": ("Ein schneller Wisch ist ein Tritt oder Klaps. Das tut weh, und es schmollt. Streicheln versöhnt.", "Un barrido rápido contra ella es una patada o un manotazo. Le duele y se enfurruña. Las caricias lo arreglan.", "すばやくぶつけるとキックやビンタになります。痛くてすねてしまいます。なでると仲直りです。", "Hızlı bir savuruş tekme ya da tokat sayılır. Canı yanar ve küser. Sevmek gönlünü alır."),
 "Six bars: food, sleep, toilet, bath, fun and rest. They go down over time.": ("Sechs Balken: Essen, Schlaf, Toilette, Bad, Spaß und Erholung. Sie sinken mit der Zeit.", "Seis barras: comida, sueño, aseo, baño, diversión y descanso. Bajan con el tiempo.", "6本のバー：ごはん、睡眠、トイレ、お風呂、あそび、休けい。時間とともに減ります。", "Altı çubuk: yemek, uyku, tuvalet, banyo, eğlence ve dinlenme. Zamanla azalırlar."),
 "A low bar turns red, and the pet goes to fill it by itself.": ("Ein niedriger Balken wird rot, und das Haustier kümmert sich selbst darum.", "Una barra baja se pone roja y la mascota va a llenarla por su cuenta.", "減ったバーは赤くなり、ペットが自分で満たしに行きます。", "Azalan çubuk kırmızıya döner ve evcil hayvan onu kendi doldurmaya gider."),
 "Click a card in the menu to send it there now.": ("Klicke im Menü auf eine Karte, um es gleich dorthin zu schicken.", "Haz clic en una tarjeta del menú para mandarla ya.", "メニューのカードをクリックすると、すぐに行かせられます。", "Hemen göndermek için menüde bir karta tıkla."),
 "Fetch, Copycat and Hide and Seek start from the menu while it is awake.": ("Apportieren, Nachmachen und Versteckspiel startest du im Menü, solange es wach ist.", "Buscar la pelota, Imitar y Escondite se inician desde el menú mientras está despierta.", "ボール取り、まねっこ、かくれんぼは、起きているあいだメニューから始められます。", "Getir, Taklitçi ve Saklambaç, uyanıkken menüden başlar."),
 "Wave the cursor near its head, and it chases it.": ("Wedle mit dem Zeiger nahe am Kopf, dann jagt es ihn.", "Agita el cursor cerca de su cabeza y lo perseguirá.", "頭の近くでポインターを振ると、追いかけます。", "İmleci başının yakınında salla, peşinden koşar."),
 "It naps when your computer is idle, and goes to bed at bedtime.": ("Es döst, wenn dein Computer ruht, und geht zur Schlafenszeit ins Bett.", "Echa la siesta cuando tu ordenador está inactivo y se acuesta a la hora de dormir.", "コンピュータが使われていないと昼寝し、就寝時間には寝床に行きます。", "Bilgisayarın boştayken kestirir, yatma saatinde yatar."),
 "Click it to wake it up. It may grumble.": ("Klicke es an, um es zu wecken. Vielleicht murrt es.", "Haz clic para despertarla. Puede que refunfuñe.", "クリックすると起きます。ぶつぶつ言うかもしれません。", "Uyandırmak için tıkla. Biraz söylenebilir."),
 "HP is its health. EXP fills up with care.": ("KP ist seine Gesundheit. EP füllen sich mit Pflege.", "PS es su salud. La EXP se llena con los cuidados.", "HPは体力です。EXPはお世話でたまります。", "CP sağlığıdır. TP bakımla dolar."),
 "Petting, games and needs give care, up to a full day each day.": ("Streicheln, Spiele und Bedürfnisse zählen als Pflege, bis zu einem vollen Tag pro Tag.", "Las caricias, los juegos y las necesidades cuentan como cuidados, hasta un día completo cada día.", "なでる、遊ぶ、お世話でケアがたまります。1日に最大1日分です。", "Sevmek, oyunlar ve ihtiyaçlar bakım sayılır; her gün en çok bir günlük."),
 "The dragon grows up as its EXP fills.": ("Der Drache wächst, während sich seine EP füllen.", "El dragón crece a medida que se llena su EXP.", "EXPがたまるとドラゴンが成長します。", "Ejderha TP'si doldukça büyür."),
 "After 24 hours with the fox, the dragon is yours in the Collection.": ("Nach 24 Stunden mit dem Fuchs gehört dir der Drache in der Sammlung.", "Tras 24 horas con el zorro, el dragón es tuyo en la Colección.", "キツネと24時間すごすと、コレクションでドラゴンがもらえます。", "Tilkiyle 24 saatten sonra ejderha Koleksiyon'da senin olur."),
 "Pair: one of you gets a code, the other types it in.": ("Koppeln: Einer holt einen Code, der andere tippt ihn ein.", "Emparejar: uno obtiene un código y el otro lo escribe.", "ペアリング：ひとりがコードを受け取り、もうひとりが入力します。", "Eşleş: biriniz bir kod alır, diğeri onu yazar."),
 "Check that you both see the same four pictures, then pair.": ("Prüft, dass ihr beide dieselben vier Bilder seht, dann koppelt.", "Comprobad que los dos veis las mismas cuatro imágenes y emparejaos.", "ふたりに同じ4つの絵が見えているか確かめてから、ペアリングします。", "İkinizin de aynı dört resmi gördüğünü denetleyin, sonra eşleşin."),
 "Then your pets visit, play and send gifts.": ("Dann besuchen sich eure Haustiere, spielen und senden Geschenke.", "Después vuestras mascotas se visitan, juegan y se envían regalos.", "あとはペットどうしが行き来して、遊んで、プレゼントを送りあいます。", "Sonra evcil hayvanlarınız birbirini ziyaret eder, oynar ve hediye gönderir."),
 "Character: click a name, and that pet comes to your desktop.": ("Figur: Klicke einen Namen an, und dieses Haustier kommt auf deinen Desktop.", "Personaje: haz clic en un nombre y esa mascota llega a tu escritorio.", "キャラクター：名前をクリックすると、そのペットがデスクトップに来ます。", "Karakter: bir ada tıkla, o evcil hayvan masaüstüne gelir."),
 "Collection: every character, the ones you have and how to get the others. A locked name opens it too.": ("Sammlung: alle Figuren, die du hast, und wie du die anderen bekommst. Ein gesperrter Name öffnet sie auch.", "Colección: todos los personajes, los que tienes y cómo conseguir los demás. Un nombre bloqueado también la abre.", "コレクション：すべてのキャラクター、持っているものと、ほかのキャラクターの手に入れ方。ロックされた名前からも開けます。", "Koleksiyon: tüm karakterler, sahip oldukların ve diğerlerini nasıl alacağın. Kilitli bir ad da onu açar."),
 "Wardrobe: the outfits and items it can wear, chosen in Settings.": ("Garderobe: Outfits und Sachen, die es tragen kann, gewählt in den Einstellungen.", "Armario: la ropa y los objetos que puede llevar, elegidos en Ajustes.", "ワードローブ：着られる服やアイテム。設定で選びます。", "Gardırop: giyebileceği kıyafetler ve eşyalar, Ayarlar'dan seçilir."),
 "Size: how big it stands on your desktop.": ("Größe: wie groß es auf deinem Desktop steht.", "Tamaño: lo grande que se ve en tu escritorio.", "サイズ：デスクトップでの大きさ。", "Boyut: masaüstünde ne kadar büyük durduğu."),
 "Sound: its voice and sounds. Click the speaker to mute them.": ("Ton: seine Stimme und Geräusche. Klicke auf den Lautsprecher, um sie stummzuschalten.", "Sonido: su voz y sus sonidos. Haz clic en el altavoz para silenciarlos.", "サウンド：声と音。スピーカーをクリックするとミュートします。", "Ses: sesi ve çıkardığı sesler. Susturmak için hoparlöre tıkla."),
 # collection and wardrobe
 "Collection": ("Sammlung", "Colección", "コレクション", "Koleksiyon"),
 "The characters you have and can take": ("Die Figuren, die du hast und bekommen kannst", "Los personajes que tienes y puedes conseguir", "持っているキャラクターと、もらえるキャラクター", "Sahip olduğun ve alabileceğin karakterler"),
 "Total levels": ("Stufen gesamt", "Niveles en total", "合計レベル", "Toplam seviye"),
 "Sound effects": ("Soundeffekte", "Efectos de sonido", "効果音", "Ses efektleri"),
 "With you": ("Bei dir", "Contigo", "いっしょにいる", "Seninle"),
 "First special character": ("Erste besondere Figur", "Primer personaje especial", "はじめての特別なキャラクター", "İlk özel karakter"),
 "Yours": ("Gehört dir", "Tuyo", "あなたのもの", "Senin"),
 "Custom 3D": ("Eigenes 3D", "3D a medida", "オリジナル3D", "Özel 3D"),
 "Request Your Own 3D Interactive Model": ("Dein eigenes interaktives 3D-Modell anfragen", "Pide tu propio modelo 3D interactivo", "自分だけの3Dモデルをリクエスト", "Kendi Etkileşimli 3D Modelini İste"),
 "Bring your own character to your desktop": ("Bring deine eigene Figur auf den Desktop", "Lleva tu propio personaje a tu escritorio", "あなただけのキャラクターをデスクトップに", "Kendi karakterini masaüstüne getir"),
 "Give your dragon a name": ("Gib deinem Drachen einen Namen", "Ponle nombre a tu dragón", "ドラゴンに名前をつけよう", "Ejderhana bir ad ver"),
 "Your dragon's name": ("Name deines Drachen", "Nombre de tu dragón", "ドラゴンの名前", "Ejderhanın adı"),
 "Your dragon is yours to keep. It now has an id of its own, kept on this computer only.": ("Dein Drache bleibt bei dir. Er hat jetzt eine eigene Kennung, nur auf diesem Computer gespeichert.", "Tu dragón es tuyo para siempre. Ahora tiene un identificador propio, guardado solo en este ordenador.", "ドラゴンはずっとあなたのものです。このコンピュータだけに保存される、自分のIDを持ちました。", "Ejderhan artık hep senin. Artık yalnızca bu bilgisayarda tutulan kendi kimliği var."),
 "It also gets an id of its own, kept on this computer only.": ("Er bekommt auch eine eigene Kennung, nur auf diesem Computer gespeichert.", "También recibe un identificador propio, guardado solo en este ordenador.", "このコンピュータだけに保存される、自分のIDももらいます。", "Ayrıca yalnızca bu bilgisayarda tutulan kendi kimliğini alır."),
 "Name It": ("Benennen", "Ponerle nombre", "名前をつける", "Ad Ver"),
 "Can be taken within the hour": ("Innerhalb einer Stunde zu haben", "Disponible dentro de una hora", "1時間以内にもらえます", "Bir saat içinde alınabilir"),
 "Can be taken in %1 hours": ("In %1 Stunden zu haben", "Disponible en %1 horas", "あと%1時間でもらえます", "%1 saat sonra alınabilir"),
 "Take and Name": ("Holen und benennen", "Conseguir y nombrar", "もらって名前をつける", "Al ve Ad Ver"),
 "COMING SOON": ("DEMNÄCHST", "PRÓXIMAMENTE", "近日登場", "YAKINDA"),
 "Spend %1 hours with the fox: %2\u00a0/\u00a0%1\u00a0h": ("Verbringe %1 Stunden mit dem Fuchs: %2\u00a0/\u00a0%1\u00a0Std.", "Pasa %1 horas con el zorro: %2\u00a0/\u00a0%1\u00a0h", "キツネと%1時間すごす：%2\u00a0/\u00a0%1\u2060時\u2060間", "Tilkiyle %1 saat geçir: %2\u00a0/\u00a0%1\u00a0sa"),
 "Yes": ("Ja", "Sí", "あり", "Var"),
 "No": ("Nein", "No", "なし", "Yok"),
 "Bring to the Desktop": ("Auf den Desktop holen", "Llevar al escritorio", "デスクトップに出す", "Masaüstüne Getir"),
 "with you for %1 h": ("seit %1 Std. bei dir", "contigo desde hace %1 h", "いっしょに%1時間", "%1 saattir seninle"),
 "Id %1 · on this computer only": ("Kennung %1 · nur auf diesem Computer", "Id. %1 · solo en este ordenador", "ID %1 · このコンピュータのみ", "Kimlik %1 · yalnızca bu bilgisayarda"),
 "Every item fits every character.": ("Jedes Teil passt jeder Figur.", "Cada prenda le queda bien a cada personaje.", "どのアイテムもどのキャラクターにも合います。", "Her parça her karaktere uyar."),
 "Wearing": ("Getragen", "Puesto", "着用中", "Giyili"),
 "Nothing worn right now": ("Gerade nichts getragen", "Ahora no lleva nada", "いまは何も着ていません", "Şu an üzerinde bir şey yok"),
 "Take All Off": ("Alles ablegen", "Quitar todo", "すべて外す", "Hepsini Çıkar"),
 "Take Off": ("Ablegen", "Quitar", "外す", "Çıkar"),
 "Wear": ("Tragen", "Poner", "着る", "Giy"),
 "A gift for you": ("Ein Geschenk für dich", "Un regalo para ti", "あなたへのプレゼント", "Sana bir hediye"),
 "Open the Gift": ("Geschenk öffnen", "Abrir el regalo", "プレゼントを開ける", "Hediyeyi Aç"),
 "Gift": ("Geschenk", "Regalo", "プレゼント", "Hediye"),
 "All": ("Alle", "Todo", "すべて", "Tümü"),
 "Packs": ("Pakete", "Packs", "パック", "Paketler"),
 "Christmas": ("Weihnachten", "Navidad", "クリスマス", "Yılbaşı"),
 "%1 pieces": ("%1 Teile", "%1 piezas", "%1点", "%1 parça"),
 "%1 pieces · one is a gift": ("%1 Teile · eins ist ein Geschenk", "%1 piezas · una es un regalo", "%1点 · 1点はプレゼント", "%1 parça · biri hediye"),
 "Set complete!": ("Set komplett!", "¡Conjunto completo!", "セット完成！", "Set tamam!"),
 "Wear %1 at once for a surprise": ("Trag %1 auf einmal für eine Überraschung", "Ponte %1 a la vez para una sorpresa", "%1点を同時に着るとサプライズ", "Sürpriz için %1 parçayı birlikte giy"),
 "%1 of %2 worn": ("%1 von %2 getragen", "%1 de %2 puestas", "%2点中%1点を着用", "%2 parçadan %1 tanesi giyili"),
 # together: the Home card, the play panel and the games
 "What you can do together": ("Was ihr zusammen machen könnt", "Lo que podéis hacer juntos", "いっしょにできること", "Birlikte yapabilecekleriniz"),
 "Encrypted · Verified with 4 pictures": ("Verschlüsselt · Mit 4 Bildern bestätigt", "Cifrado · Verificado con 4 imágenes", "暗号化 · 4つの絵で確認", "Şifreli · 4 resimle doğrulanır"),
 "Pair with a Friend" + E: ("Mit Freund koppeln" + E, "Emparejar con un amigo" + E, "友だちとペアリング" + E, "Bir Arkadaşla Eşleş" + E),
 "Turn Multiplayer On": ("Mehrspieler einschalten", "Activar multijugador", "マルチプレイをオンにする", "Çok Oyunculuyu Aç"),
 "Play Together": ("Zusammen spielen", "Jugar juntos", "いっしょに遊ぶ", "Birlikte Oyna"),
 "Accept": ("Annehmen", "Aceptar", "受ける", "Kabul Et"),
 "Decline": ("Ablehnen", "Rechazar", "断る", "Reddet"),
 "End": ("Beenden", "Terminar", "終える", "Bitir"),
 "Scenes": ("Szenen", "Escenas", "シーン", "Sahneler"),
 "Emotes": ("Gesten", "Gestos", "エモート", "İfadeler"),
 "Gifts and letters": ("Geschenke und Briefe", "Regalos y cartas", "プレゼントと手紙", "Hediyeler ve mektuplar"),
 "Send a Gift" + E: ("Geschenk senden" + E, "Enviar un regalo" + E, "プレゼントを送る" + E, "Hediye Gönder" + E),
 "Keepsakes" + E: ("Andenken" + E, "Recuerdos" + E, "宝物" + E, "Hatıralar" + E),
 "What to send": ("Was du sendest", "Qué enviar", "送るもの", "Ne gönderilecek"),
 "A note (optional)": ("Eine Notiz (optional)", "Una nota (opcional)", "メモ（任意）", "Bir not (isteğe bağlı)"),
 "Send": ("Senden", "Enviar", "送る", "Gönder"),
 "Visits & Scenes": ("Besuche & Szenen", "Visitas y escenas", "訪問とシーン", "Ziyaretler ve Sahneler"),
 "Greet, spar, play tag, or picnic side by side.": ("Begrüßen, rangeln, fangen spielen oder Seite an Seite picknicken.", "Saludaos, peleaos de broma, jugad a pillar o haced un pícnic juntos.", "あいさつ、じゃれあい、おにごっこ、並んでピクニック。", "Selamlaşın, güreşin, kovalamaca oynayın ya da yan yana piknik yapın."),
 "Two-Player Games": ("Spiele zu zweit", "Juegos para dos", "ふたりで遊ぶゲーム", "İki Kişilik Oyunlar"),
 "Choice Spar and live Ball Pass rallies.": ("Geheimzug-Duell und Ballwechsel live.", "Duelo de elección y pases de pelota en directo.", "じゃんけんバトルと、ライブのボールパス。", "Seçim Düellosu ve canlı Top Paslaşma."),
 "Send yarn, a rose, or a note your pet delivers.": ("Sende ein Wollknäuel, eine Rose oder eine Notiz, die dein Haustier überbringt.", "Envía lana, una rosa o una nota que entrega tu mascota.", "毛糸やバラ、メモを送ると、ペットが届けます。", "Yün, bir gül ya da evcil hayvanının götüreceği bir not gönder."),
 "Live Emotes": ("Live-Gesten", "Gestos en directo", "ライブエモート", "Canlı İfadeler"),
 "Send hearts and waves whenever your friend is here.": ("Schicke Herzen und Winken, wann immer dein Freund da ist.", "Envía corazones y saludos cuando tu amigo esté aquí.", "友だちがいるときは、いつでもハートや手ふりを送れます。", "Arkadaşın buradayken kalp ve el sallama gönder."),
 "Heart": ("Herz", "Corazón", "ハート", "Kalp"),
 "Wave": ("Winken", "Saludo", "手をふる", "El Salla"),
 "Greet": ("Begrüßen", "Saludar", "あいさつ", "Selamlaş"),
 "Spar": ("Rangeln", "Pelea de juego", "じゃれあい", "Güreş"),
 "Tag": ("Fangen", "Pilla pilla", "おにごっこ", "Kovalamaca"),
 "Picnic": ("Picknick", "Pícnic", "ピクニック", "Piknik"),
 "Pounce": ("Anspringen", "Saltar", "とびかかる", "Atıl"),
 "Dodge": ("Ausweichen", "Esquivar", "よける", "Kaç"),
 "Swat": ("Tatzenhieb", "Zarpazo", "パンチ", "Pati At"),
 "Ball pass": ("Ballwechsel", "Pase de pelota", "ボールパス", "Top paslaşma"),
 "Choice spar": ("Geheimzug-Duell", "Duelo de elección", "じゃんけんバトル", "Seçim düellosu"),
 "Games": ("Spiele", "Juegos", "ゲーム", "Oyunlar"),
 "Your friend": ("Dein Freund", "Tu amigo", "友だち", "Arkadaşın"),
 "%1 said no.": ("%1 hat abgelehnt.", "%1 dijo que no.", "%1に断られました。", "%1 hayır dedi."),
 "%1 did not answer.": ("%1 hat nicht geantwortet.", "%1 no respondió.", "%1から返事がありませんでした。", "%1 yanıt vermedi."),
 "%1 ended playing together.": ("%1 hat das gemeinsame Spielen beendet.", "%1 dejó de jugar juntos.", "%1がいっしょに遊ぶのを終えました。", "%1 birlikte oynamayı bitirdi."),
 "%1 left, so playing together ended.": ("%1 ist gegangen, darum endet das gemeinsame Spielen.", "%1 se fue, así que se acabó jugar juntos.", "%1がいなくなったので、いっしょに遊ぶのは終わりました。", "%1 ayrıldı, bu yüzden birlikte oyun bitti."),
 "The connection to the relay was lost, so playing together ended.": ("Die Verbindung zum Relais ist abgerissen, darum endet das gemeinsame Spielen.", "Se perdió la conexión con el relé, así que se acabó jugar juntos.", "リレーとの接続が切れたので、いっしょに遊ぶのは終わりました。", "Aktarıcıyla bağlantı koptu, bu yüzden birlikte oyun bitti."),
 "The scene did not play on both sides, so it did not start.": ("Die Szene lief nicht auf beiden Seiten, darum hat sie nicht begonnen.", "La escena no se reprodujo en los dos lados, así que no empezó.", "シーンが両方で再生できなかったので、始まりませんでした。", "Sahne iki tarafta da oynamadı, bu yüzden başlamadı."),
 "%1 stopped the scene.": ("%1 hat die Szene gestoppt.", "%1 detuvo la escena.", "%1がシーンを止めました。", "%1 sahneyi durdurdu."),
 "%1 has a newer version. Update the app to see everything.": ("%1 hat eine neuere Version. Aktualisiere die App, um alles zu sehen.", "%1 tiene una versión más nueva. Actualiza la app para verlo todo.", "%1は新しいバージョンを使っています。すべて見るにはアプリをアップデートしてください。", "%1 daha yeni bir sürüm kullanıyor. Her şeyi görmek için uygulamayı güncelle."),
 "Not sent: %1 is not here. Nothing is kept for later.": ("Nicht gesendet: %1 ist nicht da. Nichts wird für später aufbewahrt.", "No enviado: %1 no está. No se guarda nada para después.", "送れませんでした：%1がいません。あとで送るために保管はしません。", "Gönderilmedi: %1 burada değil. Sonrası için bir şey saklanmaz."),
 "Not sent: your friend is not here. Nothing is kept for later.": ("Nicht gesendet: Dein Freund ist nicht da. Nichts wird für später aufbewahrt.", "No enviado: tu amigo no está. No se guarda nada para después.", "送れませんでした：友だちがいません。あとで送るために保管はしません。", "Gönderilmedi: arkadaşın burada değil. Sonrası için bir şey saklanmaz."),
 "Not sent. Nothing is kept for later.": ("Nicht gesendet. Nichts wird für später aufbewahrt.", "No enviado. No se guarda nada para después.", "送れませんでした。あとで送るために保管はしません。", "Gönderilmedi. Sonrası için bir şey saklanmaz."),
 "Visits are paused in Settings.": ("Besuche sind in den Einstellungen pausiert.", "Las visitas están en pausa en Ajustes.", "訪問は設定で一時停止中です。", "Ziyaretler Ayarlar'da duraklatıldı."),
 "You can play together when your friend is here.": ("Ihr könnt zusammen spielen, wenn dein Freund da ist.", "Podéis jugar juntos cuando tu amigo esté aquí.", "友だちがいるときにいっしょに遊べます。", "Arkadaşın buradayken birlikte oynayabilirsiniz."),
 "You can play together when your friend's pet wakes up.": ("Ihr könnt zusammen spielen, wenn das Haustier deines Freundes aufwacht.", "Podéis jugar juntos cuando la mascota de tu amigo se despierte.", "友だちのペットが目をさましたら、いっしょに遊べます。", "Arkadaşının evcil hayvanı uyanınca birlikte oynayabilirsiniz."),
 "Asking %1" + E: ("Frage %1" + E, "Preguntando a %1" + E, "%1に聞いています" + E, "%1 soruluyor" + E),
 "Asking your friend" + E: ("Frage deinen Freund" + E, "Preguntando a tu amigo" + E, "友だちに聞いています" + E, "Arkadaşına soruluyor" + E),
 "%1 asks to play together": ("%1 möchte zusammen spielen", "%1 quiere jugar juntos", "%1がいっしょに遊ぼうと誘っています", "%1 birlikte oynamak istiyor"),
 "You: %1. %2: %3.": ("Du: %1. %2: %3.", "Tú: %1. %2: %3.", "あなた：%1。%2：%3。", "Sen: %1. %2: %3."),
 "You take the round.": ("Die Runde geht an dich.", "Ganas la ronda.", "このラウンドはあなたの勝ち。", "Bu tur senin."),
 "%1 takes the round.": ("Die Runde geht an %1.", "%1 gana la ronda.", "このラウンドは%1の勝ち。", "Bu tur %1 kazandı."),
 "A tie, again.": ("Unentschieden, noch mal.", "Empate, otra vez.", "あいこ、もう一度。", "Berabere, yeniden."),
 "The ball dropped. Catches: %1.": ("Der Ball ist gefallen. Fänge: %1.", "La pelota cayó. Atrapadas: %1.", "ボールが落ちました。キャッチ：%1回。", "Top düştü. Yakalama: %1."),
 "You won the spar.": ("Du hast das Duell gewonnen.", "Ganaste el duelo.", "バトルはあなたの勝ち。", "Düelloyu sen kazandın."),
 "%1 won the spar.": ("%1 hat das Duell gewonnen.", "%1 ganó el duelo.", "バトルは%1の勝ち。", "Düelloyu %1 kazandı."),
 "The spar ended in a tie.": ("Das Duell endete unentschieden.", "El duelo terminó en empate.", "バトルは引き分けでした。", "Düello berabere bitti."),
 "You stopped the game.": ("Du hast das Spiel beendet.", "Paraste el juego.", "ゲームをやめました。", "Oyunu durdurdun."),
 "%1 said no to the game.": ("%1 wollte nicht spielen.", "%1 dijo que no al juego.", "%1にゲームを断られました。", "%1 oyuna hayır dedi."),
 "%1 stopped the game.": ("%1 hat das Spiel beendet.", "%1 paró el juego.", "%1がゲームをやめました。", "%1 oyunu durdurdu."),
 "The game ended: the connection or Together ended.": ("Das Spiel ist vorbei: Die Verbindung oder das Zusammensein endete.", "El juego terminó: se cortó la conexión o terminó Juntos.", "ゲームは終わりました：接続か「いっしょに」が終わりました。", "Oyun bitti: bağlantı ya da Birlikte modu sona erdi."),
 "The game ended: a move did not match what was promised.": ("Das Spiel ist vorbei: Ein Zug passte nicht zum Versprochenen.", "El juego terminó: una jugada no coincidía con lo prometido.", "ゲームは終わりました：手が約束と合いませんでした。", "Oyun bitti: bir hamle söz verilenle uyuşmadı."),
 "%1 has a newer version. Update the app to play this game.": ("%1 hat eine neuere Version. Aktualisiere die App, um dieses Spiel zu spielen.", "%1 tiene una versión más nueva. Actualiza la app para jugar a este juego.", "%1は新しいバージョンを使っています。このゲームで遊ぶにはアプリをアップデートしてください。", "%1 daha yeni bir sürüm kullanıyor. Bu oyunu oynamak için uygulamayı güncelle."),
 "Asking %1 to play %2" + E: ("Frage %1 nach %2" + E, "Invitando a %1 a %2" + E, "%1を%2に誘っています" + E, "%1, %2 oynamaya çağrılıyor" + E),
 "Asking your friend to play %1" + E: ("Frage deinen Freund nach %1" + E, "Invitando a tu amigo a %1" + E, "友だちを%1に誘っています" + E, "Arkadaşın %1 oynamaya çağrılıyor" + E),
 "%1 asks to play %2": ("%1 möchte %2 spielen", "%1 quiere jugar a %2", "%1が%2に誘っています", "%1, %2 oynamak istiyor"),
 "You %1, %2 %3": ("Du %1, %2 %3", "Tú %1, %2 %3", "あなた %1、%2 %3", "Sen %1, %2 %3"),
 "You %1, your friend %2": ("Du %1, dein Freund %2", "Tú %1, tu amigo %2", "あなた %1、友だち %2", "Sen %1, arkadaşın %2"),
 "Both picked. Showing" + E: ("Beide haben gewählt. Aufdecken" + E, "Los dos eligieron. Mostrando" + E, "ふたりとも選びました。オープン" + E, "İkiniz de seçtiniz. Gösteriliyor" + E),
 "Waiting for %1 to pick" + E: ("Warte auf die Wahl von %1" + E, "Esperando a que %1 elija" + E, "%1が選ぶのを待っています" + E, "%1 seçsin diye bekleniyor" + E),
 "Waiting for your friend to pick" + E: ("Warte, bis dein Freund wählt" + E, "Esperando a que tu amigo elija" + E, "友だちが選ぶのを待っています" + E, "Arkadaşının seçmesi bekleniyor" + E),
 "Catches: %1": ("Fänge: %1", "Atrapadas: %1", "キャッチ：%1回", "Yakalama: %1"),
 "Click your pet as the ball reaches it.": ("Klicke dein Haustier an, wenn der Ball es erreicht.", "Haz clic en tu mascota cuando le llegue la pelota.", "ボールが届いたらペットをクリック。", "Top evcil hayvanına ulaşınca ona tıkla."),
 # pairing
 "Pair": ("Koppeln", "Emparejar", "ペアリング", "Eşleş"),
 "Connecting" + E: ("Verbinden" + E, "Conectando" + E, "接続中" + E, "Bağlanıyor" + E),
 "Waiting for your friend" + E: ("Warte auf deinen Freund" + E, "Esperando a tu amigo" + E, "友だちを待っています" + E, "Arkadaşın bekleniyor" + E),
 "Waiting for your friend to say yes" + E: ("Warte, bis dein Freund zustimmt" + E, "Esperando a que tu amigo acepte" + E, "友だちの返事を待っています" + E, "Arkadaşının onayı bekleniyor" + E),
 "One of you said no, or closed the window.": ("Einer von euch hat abgelehnt oder das Fenster geschlossen.", "Uno de los dos dijo que no o cerró la ventana.", "どちらかが断ったか、ウインドウを閉じました。", "Biriniz hayır dedi ya da pencereyi kapattı."),
 "The code expired. Get a new one to try again.": ("Der Code ist abgelaufen. Hol einen neuen, um es noch mal zu versuchen.", "El código caducó. Consigue uno nuevo para volver a intentarlo.", "コードの期限が切れました。新しいコードでもう一度どうぞ。", "Kodun süresi doldu. Yeniden denemek için yeni bir kod al."),
 "The connection was cut before you both said yes.": ("Die Verbindung brach ab, bevor ihr beide zugestimmt habt.", "La conexión se cortó antes de que los dos aceptarais.", "ふたりが承認する前に接続が切れました。", "İkiniz de evet demeden bağlantı kesildi."),
 "The connection was cut after the pictures were shown. If this happens again, someone may be interfering: pair only when you can compare the pictures with your friend directly.": ("Die Verbindung brach ab, nachdem die Bilder gezeigt wurden. Passiert das wieder, mischt sich vielleicht jemand ein: Koppelt nur, wenn ihr die Bilder direkt miteinander vergleichen könnt.", "La conexión se cortó después de mostrar las imágenes. Si vuelve a pasar, puede que alguien esté interfiriendo: emparejaos solo cuando podáis comparar las imágenes directamente.", "絵が表示されたあとに接続が切れました。また起きるなら、だれかが割りこんでいるかもしれません。友だちと直接絵を見比べられるときだけペアリングしてください。", "Resimler gösterildikten sonra bağlantı kesildi. Yine olursa biri araya giriyor olabilir: yalnızca resimleri arkadaşınla doğrudan karşılaştırabildiğinde eşleş."),
 "That code did not work. Check it with your friend, or ask for a new one.": ("Dieser Code hat nicht funktioniert. Prüf ihn mit deinem Freund oder bitte um einen neuen.", "Ese código no funcionó. Compruébalo con tu amigo o pide uno nuevo.", "そのコードは使えませんでした。友だちと確かめるか、新しいコードをもらってください。", "Bu kod çalışmadı. Arkadaşınla denetle ya da yenisini iste."),
 "The relay is busy. Try again in a few minutes.": ("Das Relais ist ausgelastet. Versuch es in ein paar Minuten noch mal.", "El relé está ocupado. Inténtalo dentro de unos minutos.", "リレーが混みあっています。数分後にもう一度どうぞ。", "Aktarıcı meşgul. Birkaç dakika sonra yeniden dene."),
 "This version is too old to pair. Update the app first.": ("Diese Version ist zu alt zum Koppeln. Aktualisiere zuerst die App.", "Esta versión es demasiado antigua para emparejar. Actualiza primero la app.", "このバージョンは古くてペアリングできません。先にアプリをアップデートしてください。", "Bu sürüm eşleşmek için çok eski. Önce uygulamayı güncelle."),
 "Pairing did not work. Check the connection and try again.": ("Das Koppeln hat nicht geklappt. Prüfe die Verbindung und versuch es noch mal.", "No se pudo emparejar. Comprueba la conexión y vuelve a intentarlo.", "ペアリングできませんでした。接続を確かめて、もう一度どうぞ。", "Eşleşme olmadı. Bağlantıyı denetleyip yeniden dene."),
 "Two pairings were cut off today after the pictures were shown. Someone may be interfering: pair only when you can compare the pictures with your friend directly.": ("Heute brachen zwei Kopplungen ab, nachdem die Bilder gezeigt wurden. Vielleicht mischt sich jemand ein: Koppelt nur, wenn ihr die Bilder direkt miteinander vergleichen könnt.", "Hoy se cortaron dos emparejamientos después de mostrar las imágenes. Puede que alguien esté interfiriendo: emparejaos solo cuando podáis comparar las imágenes directamente.", "今日、絵が表示されたあとにペアリングが2回切れました。だれかが割りこんでいるかもしれません。友だちと直接絵を見比べられるときだけペアリングしてください。", "Bugün iki eşleşme resimler gösterildikten sonra kesildi. Biri araya giriyor olabilir: yalnızca resimleri arkadaşınla doğrudan karşılaştırabildiğinde eşleş."),
 "Letter": ("Brief", "Carta", "手紙", "Mektup"),
 "Yarn": ("Wollknäuel", "Ovillo", "毛糸", "Yün yumağı"),
 (ROSE, GIFT): ("Rose", "Rosa", "バラ", "Gül"),
 "A wrapped gift": ("Ein verpacktes Geschenk", "Un regalo envuelto", "包まれたプレゼント", "Paketlenmiş bir hediye"),
 "%1 waiting to leave this computer": ("%1 warten darauf, diesen Computer zu verlassen", "%1 esperando a salir de este ordenador", "%1 件がこのコンピュータから出るのを待っています", "%1 tanesi bu bilgisayardan çıkmayı bekliyor"),
}
# The views' own texts (qsTr), by view; each is translated as the same English above.
VIEWS = {
 "GamesPlay": ["Accept", "Cancel", "Decline", "Games", "Quit"],
 "TogetherPlay": ["Accept", "Cancel", "Decline", "End", "Heart", "Play Together", "Wave"],
 "Splash": ["Waking up" + E],
 "PairingWindow": ["Cancel", "Close", "Code", "Do you both see these four pictures?", "Don't Pair", "Done",
                   "Enter a code", "Get a Code", "Get a code and give it to your friend.",
                   "Give this code to your friend. It works once, for 10 minutes.", "Join", "Not paired", "Pair",
                   "Pair only if your friend sees the same four pictures, in the same order.", "Pair with someone",
                   "Paired", "Pairing also turns Multiplayer on. If you don't pair, it goes back to how it was.",
                   "Pairing is not available yet",
                   "Pairing needs the relay, which is not running yet. Nothing leaves this computer.",
                   "To pair with someone else, unpair first in Settings.", "Try Again",
                   "Type the code your friend gave you.", "You are already paired",
                   "You will see when your friend is here: beside your pet and in the menu.", "Your code"],
}
# The key names Qt writes in shortcut hints (its own context): German keyboards say Strg.
SHORTCUT_KEYS = {
 "Ctrl": ("Strg", "Ctrl", "Ctrl", "Ctrl"),
}
# Where a view's word differs from the same English elsewhere: quitting a game is not quitting the app.
VIEW_OWN = {
 ("GamesPlay", "Quit"): ("Aufhören", "Dejarlo", "やめる", "Bırak"),
}
VIEW_ONLY = {
 "Code": ("Code", "Código", "コード", "Kod"),
 "Do you both see these four pictures?": ("Seht ihr beide diese vier Bilder?", "¿Veis los dos estas cuatro imágenes?", "ふたりとも、この4つの絵が見えていますか？", "İkiniz de bu dört resmi görüyor musunuz?"),
 "Don't Pair": ("Nicht koppeln", "No emparejar", "ペアリングしない", "Eşleşme"),
 "Done": ("Fertig", "Listo", "完了", "Tamam"),
 "Enter a code": ("Code eingeben", "Introduce un código", "コードを入力", "Kod gir"),
 "Get a Code": ("Code holen", "Obtener código", "コードをもらう", "Kod Al"),
 "Get a code and give it to your friend.": ("Hol dir einen Code und gib ihn deinem Freund.", "Consigue un código y dáselo a tu amigo.", "コードをもらって、友だちに伝えてください。", "Bir kod al ve arkadaşına ver."),
 "Give this code to your friend. It works once, for 10 minutes.": ("Gib diesen Code deinem Freund. Er gilt einmal, 10 Minuten lang.", "Dale este código a tu amigo. Sirve una vez, durante 10 minutos.", "このコードを友だちに伝えてください。10分間、1回だけ使えます。", "Bu kodu arkadaşına ver. Bir kez, 10 dakika boyunca geçerli."),
 "Join": ("Beitreten", "Unirse", "参加", "Katıl"),
 "Not paired": ("Nicht gekoppelt", "Sin emparejar", "ペアリングしていません", "Eşleşmedi"),
 "Pair only if your friend sees the same four pictures, in the same order.": ("Koppelt nur, wenn dein Freund dieselben vier Bilder in derselben Reihenfolge sieht.", "Emparejaos solo si tu amigo ve las mismas cuatro imágenes en el mismo orden.", "友だちに同じ4つの絵が同じ順番で見えているときだけ、ペアリングしてください。", "Yalnızca arkadaşın aynı dört resmi aynı sırayla görüyorsa eşleş."),
 "Pair with someone": ("Mit jemandem koppeln", "Emparejar con alguien", "だれかとペアリング", "Biriyle eşleş"),
 "Paired": ("Gekoppelt", "Emparejados", "ペアリングしました", "Eşleşildi"),
 "Pairing also turns Multiplayer on. If you don't pair, it goes back to how it was.": ("Koppeln schaltet auch Mehrspieler ein. Koppelt ihr nicht, bleibt es, wie es war.", "Emparejar también activa el multijugador. Si no os emparejáis, vuelve a como estaba.", "ペアリングするとマルチプレイもオンになります。ペアリングしなければ元に戻ります。", "Eşleşmek çok oyunculuyu da açar. Eşleşmezsen eski hâline döner."),
 "Pairing is not available yet": ("Koppeln ist noch nicht verfügbar", "Aún no se puede emparejar", "ペアリングはまだ使えません", "Eşleşme henüz kullanılamıyor"),
 "Pairing needs the relay, which is not running yet. Nothing leaves this computer.": ("Zum Koppeln braucht es das Relais, das noch nicht läuft. Nichts verlässt diesen Computer.", "Para emparejar hace falta el relé, que aún no está en marcha. Nada sale de este ordenador.", "ペアリングにはリレーが必要ですが、まだ動いていません。このコンピュータから何も出ていきません。", "Eşleşme için aktarıcı gerekir ve o henüz çalışmıyor. Bu bilgisayardan hiçbir şey çıkmaz."),
 "To pair with someone else, unpair first in Settings.": ("Um dich mit jemand anderem zu koppeln, entkopple dich zuerst in den Einstellungen.", "Para emparejarte con otra persona, desempareja primero en Ajustes.", "ほかの人とペアリングするには、先に設定でペアリングを解除してください。", "Başka biriyle eşleşmek için önce Ayarlar'dan eşleşmeyi kaldır."),
 "Try Again": ("Noch mal versuchen", "Reintentar", "もう一度", "Yeniden Dene"),
 "Type the code your friend gave you.": ("Tippe den Code ein, den dein Freund dir gegeben hat.", "Escribe el código que te dio tu amigo.", "友だちにもらったコードを入力してください。", "Arkadaşının verdiği kodu yaz."),
 "You are already paired": ("Du bist schon gekoppelt", "Ya estás emparejado", "すでにペアリングしています", "Zaten eşleştin"),
 "You will see when your friend is here: beside your pet and in the menu.": ("Du siehst, wann dein Freund da ist: neben deinem Haustier und im Menü.", "Verás cuándo está tu amigo: junto a tu mascota y en el menú.", "友だちがいるときは、ペットのそばとメニューでわかります。", "Arkadaşın buradayken bunu evcil hayvanının yanında ve menüde görürsün."),
 "Your code": ("Dein Code", "Tu código", "あなたのコード", "Kodun"),
}
# The pet's own words (its bubbles) and the friend's mark beside it.
MORE.update({
 "%1 %2": ("%1 %2", "%1 %2", "%1%2", "%1 %2"),
 "%1 days without you! Welcome back.": ("%1 Tage ohne dich! Willkommen zurück.", "¡%1 días sin ti! Bienvenido de nuevo.", "%1日もいなかったね！おかえり。", "Sensiz %1 gün! Tekrar hoş geldin."),
 "%1 weeks without you! I'm so glad you're back.": ("%1 Wochen ohne dich! Wie schön, dass du wieder da bist.", "¡%1 semanas sin ti! Qué alegría que hayas vuelto.", "%1週間もいなかったね！帰ってきてくれてうれしい。", "Sensiz %1 hafta! Döndüğüne çok sevindim."),
 "You were gone a while. Welcome back!": ("Du warst eine Weile weg. Willkommen zurück!", "Estuviste fuera un rato. ¡Bienvenido de nuevo!", "しばらくいなかったね。おかえり！", "Bir süre yoktun. Tekrar hoş geldin!"),
 "You were away all night. Welcome back!": ("Du warst die ganze Nacht weg. Willkommen zurück!", "Estuviste fuera toda la noche. ¡Bienvenido de nuevo!", "ひと晩じゅういなかったね。おかえり！", "Bütün gece yoktun. Tekrar hoş geldin!"),
 "A whole day without you! Welcome back.": ("Einen ganzen Tag ohne dich! Willkommen zurück.", "¡Un día entero sin ti! Bienvenido de nuevo.", "まる1日いなかったね！おかえり。", "Koca bir gün sensiz! Tekrar hoş geldin."),
 "You were away a whole week!": ("Du warst eine ganze Woche weg!", "¡Estuviste fuera una semana entera!", "まる1週間いなかったね！", "Koca bir hafta yoktun!"),
 "It's been so long! You're back at last.": ("Das war so lange! Endlich bist du wieder da.", "¡Cuánto tiempo! Por fin has vuelto.", "ずいぶん久しぶり！やっと帰ってきたね。", "Ne çok zaman oldu! Sonunda döndün."),
 "Busy!": ("Besetzt!", "¡Ocupado!", "使用中だよ！", "Dolu!"),
 "I got hungry.": ("Ich hab Hunger bekommen.", "Me ha entrado hambre.", "おなかがすいちゃった。", "Acıktım."),
 "I got sleepy.": ("Ich bin müde geworden.", "Me ha entrado sueño.", "眠くなっちゃった。", "Uykum geldi."),
 "I really need the toilet.": ("Ich muss ganz dringend aufs Klo.", "Necesito ir al aseo ya.", "トイレに行きたくてたまらない。", "Tuvaletim çok geldi."),
 "I got a bit dusty.": ("Ich bin ein bisschen staubig geworden.", "Me he llenado un poco de polvo.", "ちょっとほこりっぽくなっちゃった。", "Biraz tozlandım."),
 "I got bored.": ("Mir war langweilig.", "Me he aburrido.", "退屈しちゃった。", "Sıkıldım."),
 "I'm tired.": ("Ich bin erschöpft.", "Estoy cansado.", "疲れちゃった。", "Yoruldum."),
 "It's my birthday! One year with you today.": ("Ich hab Geburtstag! Heute ein Jahr bei dir.", "¡Es mi cumpleaños! Hoy hace un año contigo.", "今日はぼくの誕生日！いっしょに1年だね。", "Bugün doğum günüm! Seninle bir yıl oldu."),
 "It's my birthday! %1 years with you today.": ("Ich hab Geburtstag! Heute %1 Jahre bei dir.", "¡Es mi cumpleaños! Hoy hace %1 años contigo.", "今日はぼくの誕生日！いっしょに%1年だね。", "Bugün doğum günüm! Seninle %1 yıl oldu."),
 "Day %1 together! Thank you for having me.": ("Tag %1 zusammen! Danke, dass ich bei dir sein darf.", "¡%1 días juntos! Gracias por tenerme contigo.", "いっしょに%1日目！そばにいさせてくれてありがとう。", "Birlikte %1. gün! Beni yanında tuttuğun için teşekkürler."),
 "%1 poked me": ("%1 hat mich angestupst", "%1 me ha dado un toque", "%1につつかれた", "%1 beni dürttü"),
 "%1 tickled me": ("%1 hat mich gekitzelt", "%1 me ha hecho cosquillas", "%1にくすぐられた", "%1 beni gıdıkladı"),
 "%1 gave me a treat": ("%1 hat mir ein Leckerli gegeben", "%1 me ha dado un premio", "%1におやつをもらった", "%1 bana ödül verdi"),
 "%1 kicked me": ("%1 hat mich getreten", "%1 me ha dado una patada", "%1にけられた", "%1 beni tekmeledi"),
 "%1 petted me": ("%1 hat mich gestreichelt", "%1 me ha acariciado", "%1になでてもらった", "%1 beni sevdi"),
 "A pairing code is waiting": ("Ein Kopplungscode wartet", "Hay un código de emparejamiento esperando", "ペアリングのコードが待っています", "Bir eşleşme kodu bekliyor"),
 "Your friend asks to play together": ("Dein Freund möchte zusammen spielen", "Tu amigo quiere jugar juntos", "友だちがいっしょに遊ぼうと誘っています", "Arkadaşın birlikte oynamak istiyor"),
})
# The Welcome window, and the play panel while the pet sleeps.
MORE.update({
 "Welcome": ("Willkommen", "Bienvenida", "ようこそ", "Hoş geldin"),
 "Hello! Your pet has moved in.": ("Hallo! Dein Haustier ist eingezogen.", "¡Hola! Tu mascota ya vive contigo.", "こんにちは！ペットが引っ越してきました。", "Merhaba! Evcil hayvanın yanına taşındı."),
 "It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away and answers when you click it. The tray item's menu hides it or pauses it.":
  ("Es wohnt am unteren Rand deines Bildschirms. Es schaut zum Mauszeiger, läuft umher, macht ein Nickerchen, wenn du weg bist, und antwortet, wenn du es anklickst. Über das Menü des Symbols im Infobereich versteckst du es oder hältst es an.",
   "Vive en la parte de abajo de tu pantalla. Mira hacia el puntero, pasea, echa la siesta cuando no estás y responde cuando haces clic en ella. El menú del icono de la bandeja la oculta o la pone en pausa.",
   "画面の下のふちで暮らします。ポインターのほうを見たり、歩きまわったり、あなたがいないときは昼寝をしたりして、クリックすると応えます。トレイのアイコンのメニューから、隠したり一時停止したりできます。",
   "Ekranının alt kenarında yaşar. İmlece bakar, ortalıkta dolaşır, sen yokken şekerleme yapar ve ona tıklayınca karşılık verir. Tepsi simgesinin menüsünden onu gizleyebilir ya da duraklatabilirsin."),
 "It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away and answers when you click it. The Pelorix window, which opens next, hides it or pauses it.":
  ("Es wohnt am unteren Rand deines Bildschirms. Es schaut zum Mauszeiger, läuft umher, macht ein Nickerchen, wenn du weg bist, und antwortet, wenn du es anklickst. Im Fenster „Pelorix“, das sich gleich öffnet, versteckst du es oder hältst es an.",
   "Vive en la parte de abajo de tu pantalla. Mira hacia el puntero, pasea, echa la siesta cuando no estás y responde cuando haces clic en ella. La ventana Pelorix, que se abre a continuación, la oculta o la pone en pausa.",
   "画面の下のふちで暮らします。ポインターのほうを見たり、歩きまわったり、あなたがいないときは昼寝をしたりして、クリックすると応えます。このあと開く「Pelorix」ウィンドウから、隠したり一時停止したりできます。",
   "Ekranının alt kenarında yaşar. İmlece bakar, ortalıkta dolaşır, sen yokken şekerleme yapar ve ona tıklayınca karşılık verir. Birazdan açılacak Pelorix penceresinden onu gizleyebilir ya da duraklatabilirsin."),
 "What it never does": ("Was es nie tut", "Lo que nunca hace", "けっしてしないこと", "Asla yapmadıkları"),
 "Give it a name": ("Gib ihm einen Namen", "Ponle un nombre", "名前をつけよう", "Adını koy"),
 "Done": ("Fertig", "Listo", "完了", "Tamam"),
 "It never reads your keyboard, your screen, your clipboard or your files.":
  ("Es greift nie auf deine Tastatur, deinen Bildschirm, deine Zwischenablage oder deine Dateien zu.",
   "Nunca lee tu teclado, tu pantalla, tu portapapeles ni tus archivos.",
   "キーボード、画面、クリップボード、ファイルを読み取ることはありません。",
   "Klavyeni, ekranını, panonu ya da dosyalarını asla okumaz."),
 "It never takes a click outside its own body.":
  ("Es nimmt nie einen Klick außerhalb seines eigenen Körpers an.",
   "Nunca recibe un clic fuera de su propio cuerpo.",
   "自分の体の外のクリックを受け取ることはありません。",
   "Kendi bedeninin dışındaki bir tıklamayı asla almaz."),
 "It never asks for a permission unless you turn on notifications.":
  ("Es fragt nie nach einer Berechtigung, außer du schaltest Mitteilungen ein.",
   "Nunca pide un permiso, salvo que actives las notificaciones.",
   "通知をオンにしない限り、許可を求めることはありません。",
   "Bildirimleri açmadıkça asla izin istemez."),
 "Up to three times a day the relay is asked for the weather where you are, and once a day it gets a usage report: settings and counts, no name or address. Once a day the app also asks %1 whether a newer version is out. You can turn the report and the update check off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer unless you pair with a friend.":
  ("Bis zu dreimal am Tag wird das Relais nach dem Wetter bei dir gefragt, und einmal am Tag bekommt es einen Nutzungsbericht: Einstellungen und Zählungen, kein Name, keine Adresse. Einmal am Tag fragt die App außerdem %1, ob eine neuere Version da ist. Den Bericht und die Update-Suche schaltest du in den Einstellungen auf der Seite „Über“ aus; dort ist auch die Datenschutzerklärung verlinkt. Sonst verlässt nichts diesen Computer, außer du koppelst dich mit einem Freund.",
   "Hasta tres veces al día se pregunta al relé por el tiempo donde estás, y una vez al día recibe un informe de uso: ajustes y recuentos, sin nombre ni dirección. Una vez al día la app también pregunta a %1 si hay una versión nueva. Puedes desactivar el informe y la búsqueda de actualizaciones en la página «Acerca de» de Ajustes, que también enlaza la política de privacidad. Nada más sale de este ordenador, salvo que te emparejes con un amigo.",
   "1日に最大3回、リレーにあなたのいる場所の天気を問い合わせ、1日に1回、利用状況レポート（設定と回数だけで、名前やアドレスは含みません）を送ります。また、アプリは1日に1回、%1 に新しいバージョンがあるかを問い合わせます。レポートとアップデートの確認は、設定の「情報」ページでオフにできます。プライバシーポリシーへのリンクもそこにあります。友だちとペアリングしない限り、ほかには何もこのコンピュータから出ていきません。",
   "Günde en fazla üç kez aktarıcıya bulunduğun yerin hava durumu sorulur, günde bir kez de ona bir kullanım raporu gider: ayarlar ve sayılar, ad ya da adres yok. Uygulama ayrıca günde bir kez %1 sunucusuna daha yeni bir sürüm çıkıp çıkmadığını sorar. Raporu ve güncelleme denetimini Ayarlar'ın Hakkında sayfasından kapatabilirsin; gizlilik politikasının bağlantısı da oradadır. Bir arkadaşla eşleşmedikçe bu bilgisayardan başka hiçbir şey çıkmaz."),
 "Up to three times a day the relay is asked for the weather where you are, and once a day it gets a usage report: settings and counts, no name or address. You can turn the report off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer unless you pair with a friend.":
  ("Bis zu dreimal am Tag wird das Relais nach dem Wetter bei dir gefragt, und einmal am Tag bekommt es einen Nutzungsbericht: Einstellungen und Zählungen, kein Name, keine Adresse. Den Bericht schaltest du in den Einstellungen auf der Seite „Über“ aus; dort ist auch die Datenschutzerklärung verlinkt. Sonst verlässt nichts diesen Computer, außer du koppelst dich mit einem Freund.",
   "Hasta tres veces al día se pregunta al relé por el tiempo donde estás, y una vez al día recibe un informe de uso: ajustes y recuentos, sin nombre ni dirección. Puedes desactivar el informe en la página «Acerca de» de Ajustes, que también enlaza la política de privacidad. Nada más sale de este ordenador, salvo que te emparejes con un amigo.",
   "1日に最大3回、リレーにあなたのいる場所の天気を問い合わせ、1日に1回、利用状況レポート（設定と回数だけで、名前やアドレスは含みません）を送ります。レポートは、設定の「情報」ページでオフにできます。プライバシーポリシーへのリンクもそこにあります。友だちとペアリングしない限り、ほかには何もこのコンピュータから出ていきません。",
   "Günde en fazla üç kez aktarıcıya bulunduğun yerin hava durumu sorulur, günde bir kez de ona bir kullanım raporu gider: ayarlar ve sayılar, ad ya da adres yok. Raporu Ayarlar'ın Hakkında sayfasından kapatabilirsin; gizlilik politikasının bağlantısı da oradadır. Bir arkadaşla eşleşmedikçe bu bilgisayardan başka hiçbir şey çıkmaz."),
 "Once a day the app asks %1 whether a newer version is out. You can turn the update check off on the About page of Settings, which also links to the privacy policy. Nothing else leaves this computer.":
  ("Einmal am Tag fragt die App %1, ob eine neuere Version da ist. Die Update-Suche schaltest du in den Einstellungen auf der Seite „Über“ aus; dort ist auch die Datenschutzerklärung verlinkt. Sonst verlässt nichts diesen Computer.",
   "Una vez al día la app pregunta a %1 si hay una versión nueva. Puedes desactivar la búsqueda de actualizaciones en la página «Acerca de» de Ajustes, que también enlaza la política de privacidad. Nada más sale de este ordenador.",
   "アプリは1日に1回、%1 に新しいバージョンがあるかを問い合わせます。アップデートの確認は、設定の「情報」ページでオフにできます。プライバシーポリシーへのリンクもそこにあります。ほかには何もこのコンピュータから出ていきません。",
   "Uygulama günde bir kez %1 sunucusuna daha yeni bir sürüm çıkıp çıkmadığını sorar. Güncelleme denetimini Ayarlar'ın Hakkında sayfasından kapatabilirsin; gizlilik politikasının bağlantısı da oradadır. Bu bilgisayardan başka hiçbir şey çıkmaz."),
 "Nothing leaves this computer: this copy asks no server for anything.":
  ("Nichts verlässt diesen Computer: Diese Version fragt bei keinem Server an.",
   "Nada sale de este ordenador: esta copia no pide nada a ningún servidor.",
   "このコンピュータから何も出ていきません。このコピーはどのサーバーにも何も問い合わせません。",
   "Bu bilgisayardan hiçbir şey çıkmaz: bu kopya hiçbir sunucuya hiçbir şey sormaz."),
 "It is your pet's bedtime (%1), so it soon goes to sleep. A click on it wakes it.":
  ("Gerade ist Schlafenszeit für dein Haustier (%1), darum schläft es bald ein. Ein Klick darauf weckt es.",
   "Es la hora de dormir de tu mascota (%1), así que pronto se dormirá. Un clic sobre ella la despierta.",
   "今はペットの就寝時間（%1）なので、もうすぐ眠ります。クリックすると起きます。",
   "Evcil hayvanının uyku saati (%1), bu yüzden birazdan uyuyacak. Üstüne tıklarsan uyanır."),
 "This build has no update feed, so it cannot check for updates.":
  ("Diese Version hat keine Update-Quelle, darum kann sie nicht nach Updates suchen.",
   "Esta versión no tiene fuente de actualizaciones, así que no puede buscarlas.",
   "このビルドにはアップデートの配信元がないため、アップデートを確認できません。",
   "Bu sürümün güncelleme kaynağı yok, bu yüzden güncellemeleri denetleyemez."),
 "Your pet is asleep. Wake it to play together.":
  ("Dein Haustier schläft. Weck es, um zusammen zu spielen.",
   "Tu mascota está dormida. Despiértala para jugar juntos.",
   "ペットは眠っています。起こすといっしょに遊べます。",
   "Evcil hayvanın uyuyor. Birlikte oynamak için onu uyandır."),
})
for _source, _texts in MORE.items():
    T.setdefault(_source, _texts)

here = os.path.dirname(os.path.abspath(__file__))

# The translators' notes are written beside the texts in the panel's C++ sources: Text::of("text",
# "note", ...) and the wardrobe items' table rows {"id", "text", "icon", "note"}. They go into the
# files as each message's <extracomment>, which a translator sees and the lookup ignores.
LITERAL = r'"(?:[^"\\]|\\.)*"'
LITERALS = rf'((?:{LITERAL}\s*)+)'


def unquoted(literals):
    text = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', literals))
    text = re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), text)
    return re.sub(r"\\(.)", r"\1", text)


def notes():
    found = {}
    app = os.path.join(here, "..", "..")
    paths = sorted(os.path.join(folder, name) for folder, _, names in os.walk(app) for name in names)
    for path in paths:
        if not path.endswith((".cpp", ".h")):
            continue
        with open(path, encoding="utf-8") as f:
            code = f.read()
        pairs = [(m.group(1), m.group(2)) for m in re.finditer(rf"Text::(?:of|count)\(\s*{LITERALS},\s*{LITERALS}", code)]
        pairs += [(m.group(1), m.group(2)) for m in re.finditer(
            rf'\bhelpRow\(\s*"[^"]*",\s*{LITERALS},\s*{LITERALS}', code)]
        pairs += [(m.group(1), m.group(2)) for m in re.finditer(
            rf'\{{\s*"\w+",\s*{LITERALS},\s*"\w+",\s*{LITERALS}\}}', code)]
        for key, note in pairs:
            key, note = unquoted(key), unquoted(note)
            if note and key not in found:
                found[key] = note
    return found


NOTES = notes()
for i, lang in enumerate(("de", "es", "ja", "tr")):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>", f'<TS version="2.1" language="{lang}">',
             "<context>", "    <name>Menu</name>"]
    for key in sorted(T, key=lambda k: k if isinstance(k, tuple) else (k, "")):
        source, comment = key if isinstance(key, tuple) else (key, "")
        lines += ["    <message>", f"        <source>{escape(source)}</source>"]
        if comment:
            lines += [f"        <comment>{escape(comment)}</comment>"]
        elif source in NOTES:
            lines += [f"        <extracomment>{escape(NOTES[source])}</extracomment>"]
        lines += [f"        <translation>{escape(T[key][i])}</translation>", "    </message>"]
    lines += ["</context>"]
    for context in sorted(VIEWS):
        lines += ["<context>", f"    <name>{context}</name>"]
        for source in sorted(VIEWS[context]):
            text = VIEW_OWN.get((context, source)) or VIEW_ONLY.get(source) or T[source]
            lines += ["    <message>", f"        <source>{escape(source)}</source>",
                      f"        <translation>{escape(text[i])}</translation>", "    </message>"]
        lines += ["</context>"]
    lines += ["<context>", "    <name>QShortcut</name>"]
    for source in sorted(SHORTCUT_KEYS):
        lines += ["    <message>", f"        <source>{escape(source)}</source>",
                  f"        <translation>{escape(SHORTCUT_KEYS[source][i])}</translation>", "    </message>"]
    lines += ["</context>"]
    lines += ["</TS>", ""]
    with open(os.path.join(here, f"pelorix_{lang}.ts"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
