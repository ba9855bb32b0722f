#!/usr/bin/python3
"""The same batch of notes composed with ReportLab, for comparison only.

    lote_reportlab.py NOTAS.csv SAIDA.pdf LOGO MARCA

A plain composition of what `nota-promissoria --lote NOTAS.csv --pdf SAIDA.pdf
--logo LOGO --marca MARCA` draws: two notes to an A4 page with the cut line,
each with the logo, the faint watermark, the frame, the texts in Helvetica and
the signature line, the pictures stored once. It reads the spreadsheet that
bench_lote --gerar writes (separator ';', the words already in their column)
and checks nothing. Run by comparar_reportlab.sh, never by the tests.
"""
import csv
import sys

from reportlab.lib.pagesizes import A4
from reportlab.lib.units import cm
from reportlab.lib.utils import ImageReader
from reportlab.pdfgen import canvas

LIMITE_LINHA = 65
MEIA_FOLHA = A4[1] / 2


def quebrar_linhas(frase):
    linhas, atual, tamanho = [], "", 0
    for palavra in frase.split():
        if tamanho + len(palavra) >= LIMITE_LINHA and atual:
            linhas.append(atual)
            atual, tamanho = "", 0
        atual += palavra + " "
        tamanho += len(palavra) + 1
    if atual:
        linhas.append(atual)
    return linhas


def na_caixa(c, imagem, x, y, largura, altura, centro):
    caminho, (iw, ih) = imagem
    escala = min(largura / iw, altura / ih)
    dw, dh = iw * escala, ih * escala
    if centro:
        px, py = x + (largura - dw) / 2, y + (altura - dh) / 2
    else:
        px, py = x, y + altura - dh
    # By file name, ReportLab stores the picture once and only refers to it
    # afterwards (an ImageReader would be hashed again at every note).
    c.drawImage(caminho, px, py, dw, dh, mask="auto")


def desenhar_nota(c, nota, d, logo, marca):
    h = A4[1]
    topo = h - d
    na_caixa(c, logo, 1.7 * cm, h - 4.2 * cm - d, 4 * cm, 2 * cm, False)
    c.saveState()
    c.setFillAlpha(0.08)
    na_caixa(c, marca, 3 * cm, 18.3 * cm - d, 15 * cm, 9 * cm, True)
    c.restoreState()

    c.setLineWidth(1.5)
    c.rect(1.5 * cm, topo - 12 * cm, 18 * cm, 10 * cm)
    c.setFont("Helvetica-Bold", 14)
    c.drawString(4 * cm, topo - 3.5 * cm, "NOTA PROMISSÓRIA Nº " + nota["Número"])
    c.drawRightString(19 * cm, topo - 3.5 * cm, "VENCIMENTO: " + nota["Vencimento"])
    c.setFont("Helvetica-Bold", 12)
    c.drawString(4 * cm, topo - 4.5 * cm, "VALOR: R$ " + nota["Valor"])

    frase = ("Aos " + nota["Vencimento"] + ", pagarei por esta única via de NOTA PROMISSÓRIA a "
             + nota["Credor"] + ", CPF/CNPJ " + nota["CPF/CNPJ Credor"]
             + ", ou à sua ordem, a quantia de " + nota["Valor por Extenso"]
             + " em moeda nacional, pagável em " + nota["Cidade"] + ".")
    texto = c.beginText(2 * cm, topo - 6 * cm)
    texto.setFont("Helvetica", 12, leading=18)
    for linha in quebrar_linhas(frase):
        texto.textLine(linha)
    c.drawText(texto)

    c.setFont("Helvetica", 12)
    c.drawString(2 * cm, topo - 9.5 * cm, "Emissão: " + nota["Cidade"] + ", " + nota["Data Emissão"])
    c.line(11 * cm, topo - 10.5 * cm, 18.5 * cm, topo - 10.5 * cm)
    c.drawCentredString(14.75 * cm, topo - 11 * cm, "Assinatura do Emitente (Devedor)")
    c.setFont("Helvetica", 9)
    c.drawString(11 * cm, topo - 11.4 * cm, "Nome: " + nota["Devedor"])
    c.drawString(11 * cm, topo - 11.8 * cm, "CPF/CNPJ: " + nota["CPF/CNPJ Devedor"])


def linha_de_corte(c):
    c.saveState()
    c.setLineWidth(0.5)
    c.setStrokeColorRGB(0.75, 0.75, 0.75)
    c.setDash(6, 4)
    c.line(0, MEIA_FOLHA, A4[0], MEIA_FOLHA)
    c.restoreState()


def main():
    entrada, saida, caminho_logo, caminho_marca = sys.argv[1:5]
    logo = (caminho_logo, ImageReader(caminho_logo).getSize())
    marca = (caminho_marca, ImageReader(caminho_marca).getSize())
    c = canvas.Canvas(saida, pagesize=A4)
    with open(entrada, newline="", encoding="utf-8-sig") as arquivo:
        for i, nota in enumerate(csv.DictReader(arquivo, delimiter=";")):
            segunda = i % 2 == 1
            if i > 0 and not segunda:
                c.showPage()
            if not segunda:
                linha_de_corte(c)
            desenhar_nota(c, nota, MEIA_FOLHA if segunda else 0, logo, marca)
    c.showPage()
    c.save()


if __name__ == "__main__":
    main()
