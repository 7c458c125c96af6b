#!/usr/bin/env python3
# The menu panel's texts in German, Spanish, Japanese and Turkish; writes pelorix_<lang>.ts beside
# this file (context "Menu", the English text as the source). Run it after changing a text.
import os
import re
from xml.sax.saxutils import escape

E = "\u2026"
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
 "Bell collar": ("Glöckchenhalsband", "Collar con cascabel", "鈴つき首輪", "Çıngıraklı tasma"),
 "Santa hat": ("Weihnachtsmütze", "Gorro de Papá Noel", "サンタ帽", "Noel Baba şapkası"),
 "Reindeer antlers": ("Rentiergeweih", "Cuernos de reno", "トナカイの角", "Ren geyiği boynuzları"),
 "Red nose": ("Rote Nase", "Nariz roja", "赤い鼻", "Kırmızı burun"),
 "Knit scarf": ("Strickschal", "Bufanda de punto", "ニットのマフラー", "Örgü atkı"),
 "Holly wreath": ("Stechpalmenkranz", "Corona de acebo", "ヒイラギのリース", "Çoban püskülü çelengi"),
 "Santa belt": ("Weihnachtsmann-Gürtel", "Cinturón de Papá Noel", "サンタのベルト", "Noel Baba kemeri"),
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
 "Menu Bar": ("Menüleiste", "Barra de menús", "メニューバー", "Menü Çubuğu"),
 "Dock": ("Dock", "Dock", "Dock", "Dock"),
 "Both": ("Beides", "Ambos", "両方", "İkisi de"),
 "Small": ("Klein", "Pequeño", "小", "Küçük"),
 "Normal": ("Normal", "Normal", "中", "Normal"),
 "Large": ("Groß", "Grande", "大", "Büyük"),
 "Size": ("Größe", "Tamaño", "サイズ", "Boyut"),
 "Bedtime %1 · Quiet %2": ("Schlafenszeit %1 · Ruhe %2", "Hora de dormir %1 · Silencio %2", "就寝 %1 · 静かな時間 %2", "Uyku saati %1 · Sessiz %2"),
 "Bedtime %1 · Quiet hours off": ("Schlafenszeit %1 · Ruhezeiten aus", "Hora de dormir %1 · Horas de silencio desactivadas", "就寝 %1 · 静かな時間はオフ", "Uyku saati %1 · Sessiz saatler kapalı"),
 "Bedtime off · Quiet %1": ("Schlafenszeit aus · Ruhe %1", "Hora de dormir desactivada · Silencio %1", "就寝はオフ · 静かな時間 %1", "Uyku saati kapalı · Sessiz %1"),
 "Bedtime and quiet hours are off": ("Schlafenszeit und Ruhezeiten sind aus", "La hora de dormir y las horas de silencio están desactivadas", "就寝と静かな時間はオフです", "Uyku saati ve sessiz saatler kapalı"),
 "Starting" + E: ("Startet" + E, "Iniciando" + E, "起動中" + E, "Başlıyor" + E),
 "Asleep": ("Schläft", "Dormido", "おやすみ中", "Uyuyor"),
 "Awake": ("Wach", "Despierto", "起きている", "Uyanık"),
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
 "Toilet": ("Toilette", "Baño", "トイレ", "Tuvalet"),
 "Bath": ("Bad", "Bañera", "お風呂", "Banyo"),
 "Fun": ("Spaß", "Diversión", "あそび", "Eğlence"),
 "Rest": ("Pause", "Descanso", "休憩", "Dinlenme"),
 "Send it there now": ("Jetzt hinschicken", "Enviarlo allí ahora", "今すぐ行かせる", "Şimdi oraya gönder"),
 "Fetch": ("Apportieren", "Buscar la pelota", "ボール取り", "Getir"),
 "Copycat": ("Nachmachen", "Imitar", "まねっこ", "Taklitçi"),
 "Hide and Seek": ("Verstecken", "Escondite", "かくれんぼ", "Saklambaç"),
 "Fly Chase": ("Fliegenjagd", "Caza de moscas", "ハエ追い", "Sinek Kovalamaca"),
 "Pick up the ball and throw it": ("Heb den Ball auf und wirf ihn", "Recoge la pelota y lánzala", "ボールを拾って投げよう", "Topu al ve fırlat"),
 "Do its touches back, in order": ("Mach seine Berührungen der Reihe nach nach", "Repite sus toques, en orden", "タッチを順番にまねしよう", "Dokunuşlarını sırayla tekrarla"),
 "It hides; click it to find it": ("Es versteckt sich; klick es an, um es zu finden", "Se esconde; haz clic para encontrarlo", "隠れます。クリックして見つけよう", "Saklanır; bulmak için tıkla"),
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
 "The character you picked is no longer offered, so the fox is back.": ("Die gewählte Figur wird nicht mehr angeboten, darum ist der Fuchs zurück.", "El personaje que elegiste ya no está disponible, así que vuelve el zorro.", "選んだキャラクターは提供が終わったため、キツネに戻りました。", "Seçtiğin karakter artık sunulmuyor, bu yüzden tilki geri döndü."),
 "Version %1 is ready.": ("Version %1 ist bereit.", "La versión %1 está lista.", "バージョン %1 の準備ができました。", "%1 sürümü hazır."),
 "Move the app to your Applications folder to get updates.": ("Verschiebe die App in deinen Programme-Ordner, um Updates zu erhalten.", "Mueve la app a tu carpeta de aplicaciones para recibir actualizaciones.", "アップデートを受け取るには、アプリをアプリケーションフォルダに移動してください。", "Güncellemeleri almak için uygulamayı Uygulamalar klasörüne taşı."),
 "Update" + E: ("Aktualisieren" + E, "Actualizar" + E, "アップデート" + E, "Güncelle" + E),
 "Mute Sounds": ("Töne stumm schalten", "Silenciar sonidos", "サウンドを消す", "Sesleri Kapat"),
 "Turn Sounds On": ("Töne einschalten", "Activar sonidos", "サウンドをオン", "Sesleri Aç"),
 "Volume": ("Lautstärke", "Volumen", "音量", "Ses düzeyi"),
 "Your pet's day": ("Der Tag deines Haustiers", "El día de tu mascota", "ペットの一日", "Evcil hayvanının günü"),
 "Day %1 with you": ("Tag %1 bei dir", "Día %1 contigo", "いっしょに %1 日目", "Seninle %1. gün"),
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
 "Version %1 (%2)": ("Version %1 (%2)", "Versión %1 (%2)", "バージョン %1 (%2)", "Sürüm %1 (%2)"),
 "On your desktop": ("Auf deinem Schreibtisch", "En tu escritorio", "デスクトップにいます", "Masaüstünde"),
 "Click a card to send": ("Klicke auf eine Karte, um es hinzuschicken", "Haz clic en una tarjeta para enviarlo", "カードをクリックして向かわせる", "Göndermek için bir karta tıkla"),
 "Wake to play": ("Zum Spielen wecken", "Despiértalo para jugar", "起こすと遊べます", "Oynamak için uyandır"),
 "Behavior & Schedule": ("Verhalten & Zeitplan", "Comportamiento y horario", "ふるまいとスケジュール", "Davranış ve Program"),
 "All Settings" + E: ("Alle Einstellungen" + E, "Todos los ajustes" + E, "すべての設定" + E, "Tüm Ayarlar" + E),
 "Goes to bed at bedtime": ("Geht zur Schlafenszeit ins Bett", "Se acuesta a la hora de dormir", "就寝時間に寝る", "Uyku saatinde yatar"),
 "Quiet hours": ("Ruhezeiten", "Horas de silencio", "静かな時間", "Sessiz saatler"),
 "Seasons": ("Jahreszeiten", "Estaciones", "季節", "Mevsimler"),
 "Walks about by itself": ("Läuft von selbst herum", "Pasea por su cuenta", "ひとりで歩きまわる", "Kendi kendine dolaşır"),
 "Sleeps when the computer is idle": ("Schläft, wenn der Computer ruht", "Duerme cuando el ordenador está inactivo", "パソコンが待機中は眠る", "Bilgisayar boştayken uyur"),
 "Shows over full-screen apps": ("Über Vollbild-Apps sichtbar", "Se muestra sobre apps a pantalla completa", "全画面アプリの上にも表示", "Tam ekran uygulamaların üzerinde görünür"),
 "Tell me when a need is low": ("Sag mir, wenn ein Bedürfnis niedrig ist", "Avísame cuando una necesidad esté baja", "お世話が必要なときに知らせる", "Bir ihtiyaç azaldığında bana haber ver"),
 "Shows in": ("Erscheint in", "Se muestra en", "表示場所", "Görüneceği yer"),
 "Name": ("Name", "Nombre", "名前", "Ad"),
 "Your pet's name": ("Der Name deines Haustiers", "El nombre de tu mascota", "ペットの名前", "Evcil hayvanının adı"),
 "Color": ("Farbe", "Color", "色", "Renk"),
 "Stage": ("Stufe", "Etapa", "段階", "Aşama"),
 "Walking Speed": ("Gehtempo", "Velocidad al caminar", "歩く速さ", "Yürüme Hızı"),
 "Fast": ("Schnell", "Rápido", "速い", "Hızlı"),
 "Check for Updates" + E: ("Nach Updates suchen" + E, "Buscar actualizaciones" + E, "アップデートを確認" + E, "Güncellemeleri Denetle" + E),
 "Update to %1" + E: ("Auf %1 aktualisieren" + E, "Actualizar a %1" + E, "%1 にアップデート" + E, "%1 sürümüne güncelle" + E),
 "%1%": ("%1\u00A0%", "%1\u00A0%", "%1%", "%%1"),
}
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
    sources = os.path.join(here, "..")
    for name in sorted(os.listdir(sources)):
        if not name.endswith((".cpp", ".h")):
            continue
        with open(os.path.join(sources, name), encoding="utf-8") as f:
            code = f.read()
        pairs = [(m.group(1), m.group(2)) for m in re.finditer(rf"Text::of\(\s*{LITERALS},\s*{LITERALS}", code)]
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
    for source in sorted(T):
        lines += ["    <message>", f"        <source>{escape(source)}</source>"]
        if source in NOTES:
            lines += [f"        <extracomment>{escape(NOTES[source])}</extracomment>"]
        lines += [f"        <translation>{escape(T[source][i])}</translation>", "    </message>"]
    lines += ["</context>", "</TS>", ""]
    with open(os.path.join(here, f"pelorix_{lang}.ts"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
