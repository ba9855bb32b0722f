#!/usr/bin/python3
"""The preview refresh written with Python's document stack, for comparison.

The same chain as the program's, done the plain way each library offers it:
ReportLab composes the sample note (frame, titles, body, signature, the logo in
its corner and the watermark at 8 % opacity) into "preview_cache.pdf" (a
temporary file renamed into place), PyMuPDF opens that file again and renders
the first page at 1.5 pixels a point, and Pillow shrinks it with Lanczos to fit
800 x 1000 and converts it to 32-bit pixels, as the pane's picture.

Run by the benchmark scripts only (never by the tests). Prints one line of
JSON: the milliseconds of every refresh and their median.

    cadeia_python.py --pasta DIR --vezes N [--logo PNG --marca JPEG [--reduzir-imagens]]
"""

import argparse
import json
import os
import statistics
import time

import fitz
from PIL import Image
from reportlab.lib.units import cm
from reportlab.lib.utils import ImageReader
from reportlab.pdfgen import canvas

A4 = (595.2756, 841.8898)

NOTA = {
    "numero": "001/2024",
    "vencimento": "15/08/2025",
    "valor": "12.345,67",
    "extenso": "Doze mil trezentos e quarenta e cinco reais e sessenta e sete centavos",
    "credor": "Maria Aparecida da Conceição Souza",
    "cpf_credor": "123.456.789-09",
    "cidade": "São José dos Campos",
    "emissao": "15/07/2024",
    "devedor": "João Carlos de Oliveira Júnior",
    "cpf_devedor": "12.345.678/0001-95",
}


def linhas_do_corpo(nota, largura, fonte, tamanho):
    texto = (
        f"Aos {nota['vencimento']}, pagarei por esta única via de NOTA PROMISSÓRIA a "
        f"{nota['credor']}, CPF/CNPJ {nota['cpf_credor']}, ou à sua ordem, a quantia de "
        f"{nota['extenso']} em moeda nacional, pagável em {nota['cidade']}."
    )
    from reportlab.pdfbase.pdfmetrics import stringWidth

    linhas, atual = [], ""
    for palavra in texto.split():
        tentativa = f"{atual} {palavra}".strip()
        if atual and stringWidth(tentativa, fonte, tamanho) > largura:
            linhas.append(atual)
            atual = palavra
        else:
            atual = tentativa
    if atual:
        linhas.append(atual)
    return linhas


def imagem(caminho, largura, altura, reduzir):
    """The picture for a box of largura x altura points: the file as it is, or
    (reduzir) shrunk by Pillow to the pixels that the 1.5 px/pt render shows,
    as the program's preview keeps them."""
    if not reduzir:
        return ImageReader(caminho)
    with Image.open(caminho) as original:
        original.load()
        escala = min(largura * 1.5 / original.width, altura * 1.5 / original.height, 1.0)
        tamanho = (max(1, round(original.width * escala)), max(1, round(original.height * escala)))
        return ImageReader(original.resize(tamanho, Image.LANCZOS))


def compor(caminho, nota, logo, marca, reduzir):
    temporario = caminho + ".tmp"
    c = canvas.Canvas(temporario, pagesize=A4)
    _, altura = A4
    if logo:
        c.drawImage(
            imagem(logo, 4 * cm, 2 * cm, reduzir),
            1.7 * cm,
            altura - 4.2 * cm,
            4 * cm,
            2 * cm,
            mask="auto",
            preserveAspectRatio=True,
            anchor="nw",
        )
    if marca:
        c.saveState()
        c.setFillAlpha(0.08)
        c.drawImage(
            imagem(marca, 15 * cm, 9 * cm, reduzir),
            3 * cm,
            18.3 * cm,
            15 * cm,
            9 * cm,
            preserveAspectRatio=True,
            anchor="c",
        )
        c.restoreState()
    topo = altura
    c.setLineWidth(1.5)
    c.rect(1.5 * cm, topo - 12 * cm, 18 * cm, 10 * cm)
    c.setFont("Helvetica-Bold", 14)
    c.drawString(4 * cm, topo - 3.5 * cm, f"NOTA PROMISSÓRIA Nº {nota['numero']}")
    c.drawRightString(19 * cm, topo - 3.5 * cm, f"VENCIMENTO: {nota['vencimento']}")
    c.setFont("Helvetica-Bold", 12)
    c.drawString(4 * cm, topo - 4.5 * cm, f"VALOR: R$ {nota['valor']}")
    texto = c.beginText(2 * cm, topo - 6 * cm)
    texto.setFont("Helvetica", 12)
    texto.setLeading(18)
    for linha in linhas_do_corpo(nota, 16 * cm, "Helvetica", 12):
        texto.textLine(linha)
    c.drawText(texto)
    c.setFont("Helvetica", 12)
    c.drawString(2 * cm, topo - 9.5 * cm, f"Emissão: {nota['cidade']}, {nota['emissao']}")
    c.line(11 * cm, topo - 10.5 * cm, 18.5 * cm, topo - 10.5 * cm)
    c.drawCentredString(14.75 * cm, topo - 11 * cm, "Assinatura do Emitente (Devedor)")
    c.setFont("Helvetica", 9)
    c.drawString(11 * cm, topo - 11.4 * cm, f"Nome: {nota['devedor']}")
    c.drawString(11 * cm, topo - 11.8 * cm, f"CPF/CNPJ: {nota['cpf_devedor']}")
    c.showPage()
    c.save()
    os.replace(temporario, caminho)


def mostrar(caminho):
    documento = fitz.open(caminho)
    try:
        pixmap = documento[0].get_pixmap(matrix=fitz.Matrix(1.5, 1.5), alpha=False)
        pagina = Image.frombytes("RGB", (pixmap.width, pixmap.height), pixmap.samples)
    finally:
        documento.close()
    escala = min(800 / pagina.width, 1000 / pagina.height, 1.0)
    tamanho = (max(1, round(pagina.width * escala)), max(1, round(pagina.height * escala)))
    reduzida = pagina.resize(tamanho, Image.LANCZOS)
    return reduzida.convert("RGBX").tobytes()


def main():
    argumentos = argparse.ArgumentParser()
    argumentos.add_argument("--pasta", required=True)
    argumentos.add_argument("--vezes", type=int, default=30)
    argumentos.add_argument("--logo", default="")
    argumentos.add_argument("--marca", default="")
    argumentos.add_argument("--reduzir-imagens", action="store_true")
    opcoes = argumentos.parse_args()
    caminho = os.path.join(opcoes.pasta, "preview_cache.pdf")
    tempos = []
    nota = dict(NOTA)
    for vez in range(opcoes.vezes + 1):
        # Every refresh a different amount, as typing gives.
        nota["valor"] = f"12.345,6{vez % 10}"
        inicio = time.perf_counter()
        compor(caminho, nota, opcoes.logo, opcoes.marca, opcoes.reduzir_imagens)
        figura = mostrar(caminho)
        fim = time.perf_counter()
        assert len(figura) > 0
        if vez > 0:  # the first one loads the libraries' lazy parts
            tempos.append((fim - inicio) * 1000)
    print(json.dumps({"mediana_ms": statistics.median(tempos), "ms": tempos}))


if __name__ == "__main__":
    main()
